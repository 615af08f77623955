/*
 * Builds the bookmark dialog from a BookmarkDialogRequest and checks it on OK. The dialog holds an
 * editable combo seeded with the request's group names and current group, a line edit with its
 * comment, a problem label and OK/Cancel buttons. bbOkClick passes both fields to the request's
 * Accept callback. An empty answer closes the dialog as accepted; any other text goes into the
 * problem label and the dialog stays open. Group and Comment read the fields live.
 */
#include "gui/bookmarks/TfmBookmarkEdit.h"

#include "gui/shared/DialogParts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace brevanto {

TfmBookmarkEdit::TfmBookmarkEdit(BookmarkDialogRequest request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , request_(std::move(request))
{
    setObjectName(QStringLiteral("fmBookmarkEdit"));
    setWindowTitle(QStringLiteral("Закладка"));
    QFont designed = font();
    designed.setFamily(QStringLiteral("Tahoma"));
    setFont(designed);

    cbGroupName_ = new QComboBox(this);
    cbGroupName_->setObjectName(QStringLiteral("cbGroupName"));
    cbGroupName_->setEditable(true);
    // No completer and NoInsert: a typed name stays as typed, is never completed to an existing
    // group and is never added to the list.
    cbGroupName_->setCompleter(nullptr);
    cbGroupName_->setInsertPolicy(QComboBox::NoInsert);
    cbGroupName_->addItems(request_.GroupNames);
    // Set after addItems, which would otherwise show the first name; the request's group shows
    // even when it is not among the names listed.
    cbGroupName_->setEditText(request_.Group);
    auto* groupLabel = new QLabel(QStringLiteral("&Группа закладок"), this);
    groupLabel->setBuddy(cbGroupName_);

    edDescription_ = new QLineEdit(request_.Comment, this);
    edDescription_->setObjectName(QStringLiteral("edDescription"));
    auto* commentLabel = new QLabel(QStringLiteral("&Комментарий"), this);
    commentLabel->setBuddy(edDescription_);

    laProblem_ = ProblemLabel(this);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmBookmarkEdit::bbOkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupLabel);
    layout->addWidget(cbGroupName_);
    layout->addWidget(commentLabel);
    layout->addWidget(edDescription_);
    layout->addWidget(laProblem_);
    layout->addStretch(1);
    layout->addWidget(buttons);
    resize(491, 176);
    // The comment is what the member came to write; the group is one Shift+Tab away.
    edDescription_->setFocus();
}

QString TfmBookmarkEdit::Group() const
{
    // For an editable combo this is the edit text, so a new group name typed in comes back here.
    return cbGroupName_->currentText();
}

QString TfmBookmarkEdit::Comment() const
{
    return edDescription_->text();
}

void TfmBookmarkEdit::bbOkClick()
{
    // With no Accept callback the refusal is empty and OK simply accepts.
    const QString refusal = request_.Accept ? request_.Accept(Group(), Comment()) : QString();
    if (!refusal.isEmpty()) {
        laProblem_->setText(refusal);
        laProblem_->show();
        return;
    }
    accept();
}

} // namespace brevanto
