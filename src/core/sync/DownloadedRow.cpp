/*
 * Copies a downloaded record's fields into a store row; every field not named here keeps
 * MessageRow's own default.
 */
#include "core/sync/DownloadedRow.h"

namespace brevanto {

MessageRow DownloadedRow(const RMsgRecord& record)
{
    return {.Id = record.Id,
            .ParentId = record.ParentId,
            .ThemeId = record.ThemeId,
            .Author = record.Author,
            .Date = record.Date,
            .Subj = record.Subj,
            .Text = record.Text};
}

} // namespace brevanto
