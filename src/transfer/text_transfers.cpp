#include "transfer/text_transfers.h"

// Placeholder bodies until the readers and writers of the text formats land.
namespace transfer {

void exportAsQNText(TextTransferHost&) {}
void exportAsPrintableText(TextTransferHost&) {}
void exportAsPWText(TextTransferHost&) {}
void exportAsCustomText(TextTransferHost&) {}

void importAsQNText(TextTransferHost&) {}
void importAsPWText(TextTransferHost&) {}
void importAsCustomText(TextTransferHost&, bool) {}
void importAsWebBookmarks(TextTransferHost&) {}
void importAsWCText(TextTransferHost&) {}
void importAsURLManagerPro(TextTransferHost&) {}
void importAsTitledCustomText(TextTransferHost&) {}

} // namespace transfer
