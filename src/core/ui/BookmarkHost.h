#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace brevanto {

// What the bookmark dialog is opened with, and what judges its OK.
struct BookmarkDialogRequest final {
    int Id = 0;             // the bookmark's number; 0 for a new one
    QString Comment;        // the initial comment
    QString Group;          // the initial group
    QStringList GroupNames; // the groups offered, in order
    // Runs at OK with the group and the comment. Empty when they were kept; otherwise why not,
    // and the dialog stays open showing it.
    std::function<QString(const QString& group, const QString& comment)> Accept;
};

// The bookmarks' window: the bookmark dialog.
class BookmarkHost {
public:
    virtual ~BookmarkHost() = default;

    // The bookmark dialog, modal; true when the member confirmed and Accept kept the values.
    virtual bool EditBookmark(const BookmarkDialogRequest& request) = 0;
};

} // namespace brevanto
