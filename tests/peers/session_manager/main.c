/* A small X session manager (XSMP over ICE, with libSM), for the tests of
 * the program's end at the session's end. It listens on a local socket,
 * prints "SESSION_MANAGER <address>" for the test to hand to the program,
 * and then takes one command a line on its standard input:
 *
 *   shutdown   SaveYourself (save both, shutdown, any interaction) to every
 *              client
 *   die        Die to every client
 *   cancel     ShutdownCancelled to every client
 *   quit       ends this manager
 *
 * and prints one line for each thing a client does: "REGISTERED",
 * "INTERACT_REQUEST" (granted at once), "INTERACT_DONE cancel=<0|1>" (a
 * cancel is passed on to every client as ShutdownCancelled, as a real
 * manager does), "SAVE_DONE success=<0|1>", "CLOSED". It listens on its
 * local socket only, for the length of one test, and takes every client
 * that connects there. */
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_CLIENTS 8

static SmsConn clients[MAX_CLIENTS];
static int clientCount = 0;

static void say(const char* line)
{
    printf("%s\n", line);
    fflush(stdout);
}

static void forget(SmsConn conn)
{
    for (int i = 0; i < clientCount; ++i)
        if (clients[i] == conn) {
            clients[i] = clients[--clientCount];
            return;
        }
}

static Status registerClient(SmsConn conn, SmPointer data, char* previousId)
{
    (void)data;
    free(previousId);
    char* id = SmsGenerateClientID(conn);
    const Status ok = SmsRegisterClientReply(conn, id);
    free(id);
    say("REGISTERED");
    return ok;
}

static void interactRequest(SmsConn conn, SmPointer data, int dialogType)
{
    (void)data;
    (void)dialogType;
    say("INTERACT_REQUEST");
    SmsInteract(conn);
}

static void interactDone(SmsConn conn, SmPointer data, Bool cancelShutdown)
{
    (void)conn;
    (void)data;
    say(cancelShutdown ? "INTERACT_DONE cancel=1" : "INTERACT_DONE cancel=0");
    if (cancelShutdown)
        for (int i = 0; i < clientCount; ++i)
            SmsShutdownCancelled(clients[i]);
}

static void saveYourselfRequest(SmsConn conn, SmPointer data, int saveType, Bool shutdown, int interactStyle, Bool fast,
                                Bool global)
{
    (void)conn, (void)data, (void)saveType, (void)shutdown, (void)interactStyle, (void)fast, (void)global;
}

static void phase2Request(SmsConn conn, SmPointer data)
{
    (void)data;
    SmsSaveYourselfPhase2(conn);
}

static void saveYourselfDone(SmsConn conn, SmPointer data, Bool success)
{
    (void)conn;
    (void)data;
    say(success ? "SAVE_DONE success=1" : "SAVE_DONE success=0");
}

static void closeConnection(SmsConn conn, SmPointer data, int count, char** reasons)
{
    (void)data;
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    forget(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    say("CLOSED");
}

static void setProperties(SmsConn conn, SmPointer data, int count, SmProp** props)
{
    (void)conn;
    (void)data;
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    free(props);
}

static void deleteProperties(SmsConn conn, SmPointer data, int count, char** names)
{
    (void)conn;
    (void)data;
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

static void getProperties(SmsConn conn, SmPointer data)
{
    (void)data;
    SmsReturnProperties(conn, 0, NULL);
}

static Status newClient(SmsConn conn, SmPointer data, unsigned long* mask, SmsCallbacks* cb, char** failure)
{
    (void)data;
    (void)failure;
    if (clientCount == MAX_CLIENTS)
        return 0;
    clients[clientCount++] = conn;
    memset(cb, 0, sizeof *cb);
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = phase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
            | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
            | SmsGetPropertiesProcMask;
    return 1;
}

static Bool anyHost(char* hostname)
{
    (void)hostname;
    return True;
}

/* A client that went away without closing: its connection is dropped. */
static void ioError(IceConn ice)
{
    (void)ice;
}

static void command(const char* line)
{
    if (strcmp(line, "shutdown") == 0) {
        for (int i = 0; i < clientCount; ++i)
            SmsSaveYourself(clients[i], SmSaveBoth, True, SmInteractStyleAny, False);
    } else if (strcmp(line, "die") == 0) {
        for (int i = 0; i < clientCount; ++i)
            SmsDie(clients[i]);
    } else if (strcmp(line, "cancel") == 0) {
        for (int i = 0; i < clientCount; ++i)
            SmsShutdownCancelled(clients[i]);
    } else if (strcmp(line, "quit") == 0) {
        exit(0);
    }
    for (int i = 0; i < clientCount; ++i)
        IceFlush(SmsGetIceConnection(clients[i]));
}

int main(void)
{
    char error[256] = "";
    if (!SmsInitialize("quendrel-tests", "1.0", newClient, NULL, anyHost, sizeof error, error)) {
        fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    IceSetIOErrorHandler(ioError);
    int listenCount = 0;
    IceListenObj* listeners = NULL;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error)) {
        fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    /* Only the local socket, never a TCP port. */
    int local = -1;
    for (int i = 0; i < listenCount; ++i) {
        char* id = IceGetListenConnectionString(listeners[i]);
        if (strncmp(id, "local/", 6) == 0 && local < 0)
            local = i;
        free(id);
    }
    if (local < 0) {
        fprintf(stderr, "no local socket to listen on\n");
        return 1;
    }
    IceSetHostBasedAuthProc(listeners[local], anyHost);
    char* address = IceComposeNetworkIdList(1, &listeners[local]);
    printf("SESSION_MANAGER %s\n", address);
    fflush(stdout);
    free(address);

    IceConn connections[MAX_CLIENTS + 1];
    int connectionCount = 0;
    char line[128];
    size_t lineLength = 0;
    for (;;) {
        struct pollfd fds[MAX_CLIENTS + 3];
        int n = 0;
        fds[n++] = (struct pollfd) { .fd = 0, .events = POLLIN };
        fds[n++] = (struct pollfd) { .fd = IceGetListenConnectionNumber(listeners[local]), .events = POLLIN };
        for (int i = 0; i < connectionCount; ++i)
            fds[n++] = (struct pollfd) { .fd = IceConnectionNumber(connections[i]), .events = POLLIN };
        if (poll(fds, (nfds_t)n, -1) < 0)
            continue;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char c;
            const ssize_t got = read(0, &c, 1);
            if (got <= 0)
                return 0;
            if (c == '\n') {
                line[lineLength] = 0;
                command(line);
                lineLength = 0;
            } else if (lineLength + 1 < sizeof line) {
                line[lineLength++] = c;
            }
        }
        if ((fds[1].revents & POLLIN) && connectionCount < MAX_CLIENTS + 1) {
            IceAcceptStatus status;
            IceConn ice = IceAcceptConnection(listeners[local], &status);
            if (ice && status == IceAcceptSuccess)
                connections[connectionCount++] = ice;
        }
        for (int i = 2; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            IceConn ice = connections[i - 2];
            const IceProcessMessagesStatus status = IceProcessMessages(ice, NULL, NULL);
            if (status == IceProcessMessagesConnectionClosed) {
                connections[i - 2] = NULL; /* freed by libICE */
            } else if (status == IceProcessMessagesIOError || IceConnectionStatus(ice) == IceConnectRejected) {
                IceSetShutdownNegotiation(ice, False);
                IceCloseConnection(ice);
                connections[i - 2] = NULL;
            }
        }
        int kept = 0;
        for (int i = 0; i < connectionCount; ++i)
            if (connections[i])
                connections[kept++] = connections[i];
        connectionCount = kept;
    }
}
