#pragma once

#include <QDateTime>
#include <QString>

namespace brevanto::emulator {

class Forum;

struct DemoOptions final {
    int themes = 40;
    quint32 seed = 1;
    QString host;     // host[:port] of picture links (the emulator itself)
    QString linkHost; // host in links to messages and themes; empty: `host`
    QString login;  // the member: gets some messages, bookmarks and a read mark
    QDateTime now;  // the newest date; null means the current time
};

// Fills `forum` with a Russian-language car forum: themes with answer trees over the last
// two months, message markup of every kind, links between messages and themes, pictures
// it serves, members present, birthdays, a few bookmarks and change records, and news.
// The same options always give the same forum.
void FillDemoForum(Forum& forum, const DemoOptions& options);

} // namespace brevanto::emulator
