#pragma once

#include <QString>

namespace brevanto {

// A message of the page as its viewers need it: who it is, where it hangs and the record values
// the commands follow. A value: it says nothing about a tree item.
struct MessageRef final {
    int Id = 0;
    int ThemeId = 0;
    bool IsAnswer = false;   // unsent
    bool Interested = true;
    QString Line;            // "Subject (Author, date)": the tree line and the pane's header
    qsizetype SubjLength = 0;  // the subject's characters at the start of Line

    friend bool operator==(const MessageRef&, const MessageRef&) = default;
};

} // namespace brevanto
