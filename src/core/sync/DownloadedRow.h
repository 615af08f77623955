#pragma once

#include "core/net/ReplyRecords.h"
#include "core/store/MessageStore.h"

namespace brevanto {

// A downloaded message as the store keeps it: read by nobody yet, and not this client's to send.
[[nodiscard]] MessageRow DownloadedRow(const RMsgRecord& record);

} // namespace brevanto
