// Compares the reader with a literal, recursive transcription of its tag rules on many
// generated texts: tags split fragments, each part searched again in the fixed tag order.
#include "core/board/MarkupReader.h"
#include "core/board/RichDocument.h"

#include "RichDocumentDump.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

using namespace brevanto;

namespace {

// Tracks open tags as bits in state_ (B 1, I 2, U 4, S 32). state_ is never reset between lines,
// so a tag left open carries onto later lines, as the compared output expects.
class ReferenceReader final {
public:
    explicit ReferenceReader(bool editorMode) : editorMode_(editorMode) {}

    QString Render(QString text)
    {
        // Only exact lowercase tags are upper-cased; forms such as <Bb> stay untouched.
        const char* const lower[] = {"<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<s>", "</s>"};
        for (const char* tag : lower)
            text.replace(QLatin1StringView(tag), QString::fromLatin1(tag).toUpper());
        // Every CR becomes LF, then each non-overlapping LF pair collapses. So "one\r\n\r\ntwo"
        // becomes "one\n\n\n\ntwo", then "one\n\ntwo", which splits into one, an empty line and
        // two.
        text.replace(u'\r', u'\n');
        text.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
        QStringList lines = text.split(u'\n');
        // A trailing break would leave an empty last piece, and dropping it keeps "a\r\n" to one
        // paragraph. An empty text still splits into one empty line.
        if (text.endsWith(u'\n'))
            lines.removeLast();
        for (const QString& line : lines) {
            if (line.isEmpty()) {
                Append(QStringLiteral("E"));
                continue;
            }
            newParagraph_ = true;
            quoteLine_ = line.startsWith(u'>');
            Fragment(line);
        }
        return out_;
    }

private:
    void Fragment(QString s)
    {
        static const struct {
            const char* tag;
            int bit;
            bool on;
        } tags[] = {{"<B>", 1, true}, {"</B>", 1, false}, {"<I>", 2, true}, {"</I>", 2, false},
                    {"<U>", 4, true}, {"</U>", 4, false}, {"<S>", 32, true}, {"</S>", 32, false}};
        for (const auto& t : tags) {
            // A tag that would not change the state, such as <B> inside bold, is skipped and so
            // stays literal text.
            if (((state_ & t.bit) != 0) == t.on)
                continue;
            const QLatin1StringView tag(t.tag);
            const qsizetype p = s.toUpper().indexOf(tag);
            if (p < 0)
                continue;
            // The left part is rendered with the old state, then the state flips and the right
            // part is rendered. Clearing s afterwards stops later tags and the append below from
            // seeing text already rendered.
            Fragment(s.left(p));
            state_ = t.on ? (state_ | t.bit) : (state_ & ~t.bit);
            Fragment(s.mid(p + tag.size()));
            s.clear();
        }
        if (s.isEmpty())
            return;
        // Quote lines add 16 only outside the editor.
        const int style = state_ + ((quoteLine_ && !editorMode_) ? 16 : 0);
        // The first non-empty fragment of a line starts a paragraph; a line made only of tags
        // appends nothing.
        Append((newParagraph_ ? u'P' : u'+') + QString::number(style) + u'"' + s + u'"');
        newParagraph_ = false;
    }

    void Append(const QString& item)
    {
        if (!out_.isEmpty())
            out_ += u' ';
        out_ += item;
    }

    bool editorMode_;
    int state_ = 0;
    bool quoteLine_ = false;
    bool newParagraph_ = true;
    QString out_;
};

} // namespace

TEST(RenderMarkup, AgreesWithRecursiveTagSplitting)
{
    const char* const tokens[] = {"<B>", "</B>", "<I>", "</I>", "<U>", "</U>", "<S>", "</S>", "<b>", "</b>",
                                  "<i>", "</s>", "<u>", "x", "y ", " ", "<", ">", "/", "B", "\r\n", "\n",
                                  "\r", ">q", "ж", "<</", "S>"};
    // A fixed seed keeps every generated text reproducible.
    std::mt19937 random(20240517);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(tokens) - 1);
    std::uniform_int_distribution<int> length(0, 14);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text += QString::fromUtf8(tokens[pick(random)]);
        // Every fourth round checks editor mode.
        const bool editorMode = round % 4 == 0;
        RichDocument document;
        MarkupRenderOptions options;
        options.EditorMode = editorMode;
        RenderMarkup(text, document, options);
        // ASSERT stops at the first mismatch and prints the markup that caused it.
        ASSERT_EQ(test::DumpRichDocument(document).toStdString(),
                  ReferenceReader(editorMode).Render(text).toStdString())
            << "markup: " << text.toStdString();
    }
}
