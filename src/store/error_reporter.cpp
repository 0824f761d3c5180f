#include "store/error_reporter.h"

#include "framework/system/message_box.h"

namespace store {

void reportError(const QString& message)
{
    fw::beepAndShow(message);
}

} // namespace store
