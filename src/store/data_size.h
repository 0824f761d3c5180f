#pragma once

#include <QString>

#include "crypto/framed_cipher.h"
#include "store/service_record.h"

// How much the data file can hold. Every enciphered text is framed with its
// byte length in three bytes, so each text a save frames holds at most
// 16 MiB of UTF-8 less one byte: the core block's text (the master data and
// every service record), and the data text around the block, which holds
// the block compressed, enciphered and in Base64. Notes that compress well
// leave the core text the larger of the two, about 38,000 services of the
// usual size; notes that hardly compress (keys, certificates, Base64,
// random text) make the data text the larger, by up to a third.
namespace store {

inline constexpr qsizetype kFramedTextLimit = (qsizetype(1) << 24) - 1;

// The UTF-8 bytes of the two framed texts of a full save.
struct SaveSize {
    qsizetype coreBytes = 0;
    qsizetype dataBytes = 0;
    // Built as the save builds them; otherwise bounds no smaller than the
    // texts the save would build. Judged by sizeForSave, the figures keep
    // room for what changes with no edit: what the data text records of the
    // windows, the settings and the user's choice, and the services' use
    // counts and last-use times.
    bool exact = false;

    bool fits() const { return coreBytes <= kFramedTextLimit && dataBytes <= kFramedTextLimit; }
    qsizetype largest() const { return coreBytes > dataBytes ? coreBytes : dataBytes; }
};

// The UTF-8 bytes of the core text a full save of `services` writes, with
// the open account's master data.
qsizetype coreTextSize(const ServiceTable& services);

// What a full save of `services` under the open account's settings would
// frame, judged by the bound or exactly: far from the limit a bound from the
// texts' lengths, or from the core text counted, settles that it fits;
// otherwise the core text is built and enciphered as the save does it and
// the data text measured around it (exact). The data text is judged with
// the widest window places, choice of category and service, settings and
// sync time the user can come to without an edit of a service
// (store::dataTextGrowthWithoutEdits), and both texts with the widest use
// counts and last-use times that uses of the services can write
// (store::coreTextGrowthWithoutEdits), so that a table that fits stays
// savable. Writes nothing and changes no state.
// Linear in the table; only a table near or past the limit is built.
SaveSize sizeForSave(const ServiceTable& services);

// A text that a save would frame is past the limit: nothing was made.
// what() is tooLargeReason(bytes()).
class DataTooLarge : public crypto::CipherFailure {
public:
    explicit DataTooLarge(qsizetype bytes);
    const char* typeName() const override { return "DataTooLarge"; }
    qsizetype bytes() const { return bytes_; }

private:
    qsizetype bytes_;
};

// The figures of an intake (an import, a download) refused for want of
// room: the held services' size (exact) and about how many more services
// like the incoming ones the data file could still take.
struct IntakeRoom {
    SaveSize held;
    long servicesLeft = 0;
};

// The room of a refused intake: `after` is the exact size of the table with
// the intake taken in (as sizeForSave gave it), `held` the table without it,
// `taken` the number of services the intake added or changed.
IntakeRoom roomForRefusedIntake(const SaveSize& after, const ServiceTable& held, long taken);

// The user's message for an import refused for want of room: the limit and
// the number of services the file could still take.
QString noRoomMessage(const IntakeRoom& room);

// The message of a save of the data file that found its texts past the
// limit (grown there by edits): nothing was written, the file holds the
// last save.
QString dataFileFullMessage(qsizetype bytes);

// The reason, in one line, that a text of the services (an export, an
// upload, a backup) could not be made: they need `bytes`, past the limit.
QString tooLargeReason(qsizetype bytes);

} // namespace store
