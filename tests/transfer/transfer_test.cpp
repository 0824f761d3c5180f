#include "transfer_test.h"

#include "store/service_table.h"
#include "transfer/transfer_state.h"

namespace transfertest {

namespace {

fw::FolderItem& logFile()
{
    static fw::FolderItem f;
    return f;
}

} // namespace

store::ServiceRecordClass service(const QString& name, const QString& updateTime, const QString& category)
{
    return testenv::serviceRecord(name, "Username/Password", "user", "pass", "", category, "", "", updateTime, 0, "0");
}

QStringList tableRows()
{
    QStringList rows;
    for (const store::ServiceRecordClass& r : store::state().Services)
        rows.append(r.ServiceName + ' ' + r.ServiceUpdateTime);
    return rows;
}

QStringList logLines()
{
    QStringList lines = QString::fromUtf8(logFile().readAll()).split(QChar(13));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TransferTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    store::resetState();
    transfer::resetState();
    testenv::installFakeLinks();
    store::initReservedCategoryNames();
    store::StoreState& s = store::state();
    s.MasterPassword = "Secret1";
    s.MasterQuestionArray = store::TextArray { "First pet?" };
    s.MasterAnswerArray = store::TextArray { "Rex" };
    s.UserNameAccount = "Default";
    s.ButtonStyle = "WinXP";
    logFile() = item("DistributionLog.txt");
    transfer::state().DistributionLogFile = logFile();
    transfer::state().DistributionLogStream = logFile().createBinaryFile();
}

void TransferTest::TearDown()
{
    transfer::resetState();
    store::resetState();
    testenv::installFakeLinks();
}

} // namespace transfertest
