// Markup conversion cost per message: a typical forum message with quotes, tags and links,
// and the same text ten times over to show the cost grows with the length only.
#include "core/board/MarkupReader.h"
#include "core/board/MarkupWriter.h"
#include "core/board/RichDocument.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

using namespace brevanto;

namespace {

// Builds the sample message: two quoted lines, twelve reply lines that each carry tags and an
// image link numbered 0 to 11, and a last line. Every line but the last ends in CRLF.
QString TypicalMessage()
{
    QString text;
    text += QStringLiteral("> Цитата из прошлого сообщения, <B>жирным</B> и <I>курсивом</I>\r\n");
    text += QStringLiteral("> ещё строка цитаты со ссылкой http://forum.example.ru/cgi-bin/board/msg_view.pl?id=123456\r\n\r\n");
    for (int i = 0; i < 12; ++i) {
        text += QStringLiteral("Обычный текст ответа, в котором есть <b>выделение</b>, <u>подчёркивание</u> и "
                               "<S>зачёркивание</S>; картинка http://img.example.com/photos/p%1.jpg рядом.\r\n")
                    .arg(i);
    }
    // Same tag nested in itself, and an italic tag left open to the end of the text, so the
    // renderer's handling of unbalanced tags is part of the measured cost.
    text += QStringLiteral("<B><B>повтор</B> и незакрытый <I>тег до конца");
    return text;
}

// Microseconds per call, best of a few rounds.
template <typename Work>
double MicrosecondsPerCall(int calls, Work work)
{
    // Starts far above any real figure so the first round always replaces it; keeping the least of
    // five rounds leaves out rounds slowed by other work on the machine.
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            work();
        // Nanoseconds to microseconds, then per call: 2000 calls in 6,000,000 ns give 3.00 µs.
        const double us = static_cast<double>(timer.nsecsElapsed()) / 1000.0 / calls;
        if (us < best)
            best = us;
    }
    return best;
}

} // namespace

int main()
{
    const QString typical = TypicalMessage();
    QString tenTimes;
    for (int i = 0; i < 10; ++i)
        tenTimes += typical + QStringLiteral("\r\n");

    MarkupRenderOptions pane;
    MarkupRenderOptions editor;
    editor.EditorMode = true;
    RichDocument content;

    const double render = MicrosecondsPerCall(2000, [&] { RenderMarkup(typical, content, pane); });
    // Read before the ten-times run, which renders into the same content and would replace these
    // items.
    const std::size_t items = content.Items().size();
    const double renderTen = MicrosecondsPerCall(200, [&] { RenderMarkup(tenTimes, content, pane); });
    // Renders the typical text once more in editor mode, so the writer's figure is for an editor
    // document of one message and not the ten-times pane document left in content.
    RenderMarkup(typical, content, editor);
    const double write = MicrosecondsPerCall(2000, [&] { (void)EditorToMarkup(content); });

    std::printf("markup_typical_chars: %lld\n", static_cast<long long>(typical.size()));
    std::printf("markup_typical_items: %zu\n", items);
    std::printf("render_markup_typical_us: %.2f\n", render);
    std::printf("render_markup_10x_us: %.2f\n", renderTen);
    // About 10 when the cost grows with the length only; well above 10 when it grows faster.
    std::printf("render_markup_10x_ratio: %.2f\n", renderTen / render);
    std::printf("editor_to_markup_typical_us: %.2f\n", write);
    return 0;
}
