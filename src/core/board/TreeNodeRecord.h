#pragma once

#include <QDateTime>
#include <QString>

namespace brevanto {

// The record every message line of the board tree carries; separator lines carry none.
struct RTreeNodeRecord final {
    int Id = 0;
    int ParentId = 0;
    int ThemeId = 0;
    bool IsAnswer = false;   // unsent
    bool Readed = false;
    bool Interested = true;  // false: the member marked this branch as of no interest
    QDateTime MessageDate{};
    QString Author{};

    [[nodiscard]] bool IsRoot() const { return Id == ThemeId; }
};

// A database flag is set only when it holds exactly "T".
[[nodiscard]] bool FlagIsSet(const QString& value);

// A message's date as the board writes it: "dd-MM-yyyy hh:mm:ss".
[[nodiscard]] QString MessageDateText(const QDateTime& date);

// "Subject (Author, dd-MM-yyyy hh:mm:ss)": the tree line and the pane's header.
[[nodiscard]] QString MessageLineText(const QString& subj, const QString& author, const QDateTime& date);

} // namespace brevanto
