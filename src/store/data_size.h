#pragma once

#include <QString>

#include <vector>

#include "store/service_record.h"

// How much the data file can hold. Every enciphered text is framed with its
// byte length in three bytes, so the core block's text (the master data and
// every service record, as a full save writes it) holds at most 16 MiB of
// UTF-8 less one byte: about 38,000 services of the usual size. The rest of
// the data text holds the block compressed, so the block is what reaches
// the limit first.
namespace store {

inline constexpr qsizetype kCoreTextLimit = (qsizetype(1) << 24) - 1;

// The UTF-8 bytes of the core text a full save of `services` writes, with
// the open account's master data.
qsizetype coreTextSize(const ServiceTable& services);

// What an import would leave of the room, judged before anything is merged.
// An import that fits by a bound from the texts' lengths is given that
// bound (no less than the exact sizes); one that does not, the exact sizes.
struct IntakeRoom {
    // The core text now.
    qsizetype heldBytes = 0;
    // At most this much more after the merge: every incoming service that no
    // held one names is counted as added, one that a held service names by
    // what it could add to that service's record.
    qsizetype addedBytes = 0;
    // About how many more services like the incoming ones the data file can
    // take (0 when it is full).
    long servicesLeft = 0;

    bool fits() const { return heldBytes + addedBytes <= kCoreTextLimit; }
};

// The room for merging `incoming` into `held` by the one merge's rule
// (a service is matched by its name, letter case ignored; records without
// a name are left out). Linear in the held and incoming services; the
// held names are looked at only when the import could reach the limit.
IntakeRoom roomForIntake(const ServiceTable& held, const std::vector<ServiceRecordClass>& incoming);

// The user's message for an import refused for want of room: the limit and
// the number of services the file could still take.
QString noRoomMessage(const IntakeRoom& room);

// The message of a save that found the data past the limit (grown there by
// edits): nothing was written, the file holds the last save.
QString dataFileFullMessage(qsizetype coreBytes);

} // namespace store
