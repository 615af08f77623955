// Reads generated messages replies with ReplyReader in the merge's order and prints the
// throughput on 100k messages and how the time grows from 10k to 100k messages, measured in
// one run on the thread's processor time (best of three).
#include "core/text/Windows1251.h"
#include "core/net/ReplyReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

using namespace brevanto;

// Size of the small reply; the large one is ten times this, and the two ratios compare the times
// of both.
constexpr int kBaseMessages = 10000;
constexpr int kRuns = 3;

QByteArray Cp1251(const QString& text)
{
    return win1251::Encode(text).value();
}

QByteArray Element(const char* name, const QByteArray& value)
{
    // Wraps the value as it stands; values that may hold "/", "<" or ">" are passed through
    // Escaped by the callers.
    return QByteArray("<") + name + '>' + value + "</" + name + '>';
}

// Server escaping of "/", "<" and ">".
QByteArray Escaped(const QByteArray& text)
{
    // Each "/", "<" or ">" gets a "/" before it, so "a</b" becomes "a/<//b"; the reserve allows
    // one added byte per 16.
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '/' || c == '<' || c == '>')
            out += '/';
        out += c;
    }
    return out;
}

// About a kilobyte of Russian prose with markup, a link and a quote, in Windows-1251.
QByteArray MessageText(std::mt19937& random)
{
    // Static, so the list is split once for all 64 texts of a reply.
    static const QStringList words = QStringLiteral(
        "машина двигатель колесо дорога масло ремонт сервис гараж зима резина подвеска руль тормоза "
        "бензин дизель коробка сцепление фары кузов ржавчина покраска стекло салон сиденье датчик "
        "ошибка свеча аккумулятор генератор стартер радиатор антифриз, вопрос; ответ! спасибо.")
        .split(u' ');
    std::uniform_int_distribution<qsizetype> word(0, words.size() - 1);
    QString text = QStringLiteral("> Цитата из предыдущего сообщения\r\n");
    // Adds words until the text reaches 1000 characters; a CRLF replaces the space whenever the
    // length modulo 97 is below 7, which breaks lines at irregular places.
    while (text.size() < 1000) {
        text += words[word(random)];
        text += (text.size() % 97 < 7) ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    text += QStringLiteral("<b>Итог</b>: http://foto.lunoskar.ru/img/2011/05/car.jpg");
    // Escaping runs on the encoded bytes, as they go over the wire; the link's slashes are escaped
    // too.
    return Escaped(Cp1251(text));
}

QByteArray GenerateReply(int messages)
{
    // Fixed seed, so the small and large replies and every run read the same 64 texts, which
    // messages reuse by i modulo 64.
    std::mt19937 random(2011);
    std::vector<QByteArray> texts;
    for (int i = 0; i < 64; ++i)
        texts.push_back(MessageText(random));
    const QByteArray author = Cp1251(QStringLiteral("Водитель"));
    const QByteArray subject = Escaped(Cp1251(QStringLiteral("Re: Зимняя резина </ шипы")));

    QByteArray reply;
    reply.reserve(qsizetype(messages) * 1250);
    // The head in the merge's order: length, quantity, mark, then 20 change blocks whose TYPE is D
    // for odd i and U for even.
    reply += Element("LEN", "0") + "\r\n" + Element("QNT", QByteArray::number(messages)) + "\r\n"
        + Element("MARK", "1") + "\r\n";
    for (int i = 1; i <= 20; ++i)
        reply += Element("CMSG", Element("ID", QByteArray::number(i)) + Element("MID", QByteArray::number(i * 7))
                                     + Element("TYPE", i % 2 ? "D" : "U"))
            + "\r\n";
    for (int i = 0; i < messages; ++i) {
        const qint32 id = 1000000 + i;
        // Each theme is its first message in a run of 50: i = 73 gives id 1000073, theme 1000050
        // and PID 1000072; i = 50 gives theme equal to id, hence PID 0.
        const qint32 theme = 1000000 + (i / 50) * 50;
        reply += "<MSG>" + Element("ID", QByteArray::number(id)) + Element("PID", QByteArray::number(id == theme ? 0 : id - 1))
            + Element("TID", QByteArray::number(theme)) + Element("AUTH", author)
            + Element("DATE", "2011-05-" + QByteArray::number(10 + i % 18) + " 09:07:30")
            + Element("SUBJ", subject) + Element("TEXT", texts[size_t(i) % texts.size()]) + "</MSG>\r\n";
    }
    reply += Element("USERS", author + ",ivan") + "\r\n" + Element("BDAYS", "ivan") + "\r\n";
    // Users, birthdays and 20 bookmarks with an empty MID close the reply, so every section the
    // reader asks for is present.
    for (int i = 1; i <= 20; ++i)
        reply += Element("BM", Element("ID", QByteArray::number(i)) + Element("MID", "") + Element("TID", "1000000")
                                   + Element("DESCR", subject) + Element("CT", "U") + Element("CID", QByteArray::number(i)))
            + "\r\n";
    return reply;
}

// Every block unreadable (an impossible date) and followed by a stray byte and a tag fragment,
// so that the text falls into many small pieces with a join after each block.
QByteArray GenerateHostileReply(int messages)
{
    QByteArray reply;
    reply.reserve(qsizetype(messages) * 120);
    // Each block carries 31 February and ends in "x<MS" outside any element, about 120 bytes a
    // block as reserved.
    for (int i = 0; i < messages; ++i)
        reply += "<MSG><ID>" + QByteArray::number(i + 1)
            + "</ID><PID>0</PID><TID>1</TID><DATE>2011-02-31 10:00:00</DATE><TEXT>x/</TEXT></MSG>x<MS\r\n";
    return reply;
}

struct Outcome {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    int messages = 0;
};

// The thread's processor time: other work on a shared machine does not count.
double CpuSeconds()
{
    // POSIX clock of the calling thread only.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One full read of the reply in the merge's order.
Outcome ReadReply(const QByteArray& reply)
{
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = CpuSeconds();
    ReplyReader reader(reply);
    int messages = 0;
    (void)reader.ReadQuantity();
    (void)reader.ReadMark();
    // Drains every change block before the messages; the body does nothing since only the reading
    // is timed.
    while (reader.NextChange()) {
    }
    // Every result other than End counts, unreadable blocks included, so the unreadable reply is
    // expected to yield one result per block.
    for (RMessageRead read = reader.NextMessage(); read.Result != RMessageRead::Kind::End; read = reader.NextMessage())
        messages += read.Result != RMessageRead::Kind::End ? 1 : 0;
    (void)reader.ReadUsers();
    (void)reader.ReadBirthdays();
    while (reader.NextBookmark()) {
    }
    return {CpuSeconds() - cpuStart, double(timer.nsecsElapsed()) / 1e9, messages};
}

Outcome BestOf(const QByteArray& reply, int expectedMessages)
{
    // Both times start high so the first run sets them; the messages field is not used by the
    // callers.
    Outcome best{1e300, 1e300, 0};
    for (int run = 0; run < kRuns; ++run) {
        const Outcome outcome = ReadReply(reply);
        // Leaves the process with status 1 so no figures are printed from a reply read short or
        // long.
        if (outcome.messages != expectedMessages) {
            std::fprintf(stderr, "read %d messages of %d\n", outcome.messages, expectedMessages);
            std::exit(1);
        }
        // The minima are taken apart, so the best processor time and the best wall time may come
        // from different runs.
        best.cpuSeconds = std::min(best.cpuSeconds, outcome.cpuSeconds);
        best.wallSeconds = std::min(best.wallSeconds, outcome.wallSeconds);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray small = GenerateReply(kBaseMessages);
    const QByteArray large = GenerateReply(kBaseMessages * 10);
    const Outcome smallRead = BestOf(small, kBaseMessages);
    const Outcome largeRead = BestOf(large, kBaseMessages * 10);
    std::printf("reply_parse_messages: %d\n", kBaseMessages * 10);
    std::printf("reply_parse_reply_mb: %.1f\n", double(large.size()) / 1e6);
    std::printf("reply_parse_cpu_seconds: %.3f\n", largeRead.cpuSeconds);
    std::printf("reply_parse_wall_seconds: %.3f\n", largeRead.wallSeconds);
    // Throughput is in megabytes of 10^6 bytes per second of processor time, not wall time.
    std::printf("reply_parse_mb_per_s: %.1f\n", double(large.size()) / 1e6 / largeRead.cpuSeconds);
    std::printf("reply_parse_10x_ratio: %.2f\n", largeRead.cpuSeconds / smallRead.cpuSeconds);

    const Outcome hostileSmall = BestOf(GenerateHostileReply(kBaseMessages), kBaseMessages);
    const Outcome hostileLarge = BestOf(GenerateHostileReply(kBaseMessages * 10), kBaseMessages * 10);
    // Near 10 shows that the many small pieces and joins of unreadable blocks still grow linearly
    // with the reply.
    std::printf("reply_parse_unreadable_10x_ratio: %.2f\n", hostileLarge.cpuSeconds / hostileSmall.cpuSeconds);
    return 0;
}
