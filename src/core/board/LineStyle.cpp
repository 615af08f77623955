/*
 * Works out a tree line's colour and font from its message record and the drawing context.
 */
#include "core/board/LineStyle.h"

namespace brevanto {

namespace {

constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;

void SetColour(LineLook& look, int r, int g, int b)
{
    look.Red = r;
    look.Green = g;
    look.Blue = b;
}

} // namespace

LineLook LineLookFor(const RTreeNodeRecord& record, const LineLookContext& context)
{
    LineLook look;
    // The first matching case wins: a moderator author in any letter case, then the last
    // download's newest message, an unsent answer, a read message, and otherwise unread blue.
    if (record.Author.toUpper() == u"MODERATOR")
        SetColour(look, 255, 0, 0);
    else if (record.Id == context.LastMsg)
        SetColour(look, 0, 128, 128);
    else if (record.IsAnswer)
        SetColour(look, 128, 128, 0);
    else if (record.Readed)
        SetColour(look, 136, 136, 136);
    else
        SetColour(look, 0, 0, 255);

    look.StrikeOut = !record.Interested;
    // Bold when dated less than a day before context.Now: 23 hours ago is bold, 25 is not, and a
    // later date gives negative milliseconds and is also bold.
    look.Bold = record.MessageDate.isValid() && record.MessageDate.msecsTo(context.Now) < kMsecsPerDay;
    if (context.SearchResults && context.FoundMessageIds && context.FoundMessageIds->contains(record.Id)) {
        look.Italic = true;
        look.Underline = true;
    }
    return look;
}

} // namespace brevanto
