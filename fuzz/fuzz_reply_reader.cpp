// Reads any bytes as a messages reply with ReplyReader. Small inputs are also read the plain way,
// with ExtractTag on the whole text, and as a list of cursor steps; any difference aborts. The
// plain reading copies the text at every step, so it is kept to inputs where a difference still
// shows and it stays cheap.
#include "ReplyTranscript.h"

#include "core/net/ProtocolError.h"
#include "core/net/ReplyReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace brevanto;

constexpr size_t kCompareLimit = 1024;
// Each step copies the whole text; a cursor fault shows within a few steps.
constexpr qsizetype kMaxSteps = 48;

void ReadAll(const QByteArray& reply)
{
    ReplyReader reader(reply);
    (void)reader.ReadQuantity();
    (void)reader.ReadMark();
    try {
        while (reader.NextChange()) {
        }
    } catch (const ProtocolError&) {
        return;
    }
    for (RMessageRead read = reader.NextMessage(); read.Result != RMessageRead::Kind::End; read = reader.NextMessage()) {
    }
    (void)reader.ReadUsers();
    (void)reader.ReadBirthdays();
    try {
        while (reader.NextBookmark()) {
        }
    } catch (const ProtocolError&) {
    }
}

void Fail(const QByteArray& what)
{
    std::fprintf(stderr, "%s\n", what.constData());
    std::abort();
}

// Returns whether the reply held an unreadable message.
bool CompareTranscripts(const QByteArray& reply, test::AfterUnreadable after)
{
    const QByteArray expected = test::NaiveReplyTranscript(reply, after);
    const QByteArray actual = test::ReaderReplyTranscript(reply, after);
    if (actual != expected)
        Fail("reader differs from ExtractTag\n--- expected\n" + expected + "\n--- actual\n" + actual);
    return expected.contains("\nMSG-UNREADABLE ");
}

// Input: text, a 0xFF byte, then one byte per step choosing extract or contains and a name.
void CompareSteps(const QByteArray& input)
{
    static const QByteArray kNames[] = {"MSG", "ID", "A", "B", "AB", "CMSG", "BM", "QNT"};
    const qsizetype split = input.indexOf('\xFF');
    if (split < 0)
        return;
    std::vector<test::CursorStep> steps;
    for (qsizetype i = split + 1; i < input.size() && i <= split + kMaxSteps; ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        const QByteArray& name = kNames[byte % std::size(kNames)];
        if (byte & 0x80)
            steps.push_back({test::CursorStep::Kind::Contains, (byte & 0x40 ? "</" : "<") + name + '>'});
        else
            steps.push_back({test::CursorStep::Kind::Extract, name});
    }
    const QString difference = test::CompareCursorSteps(input.left(split), steps);
    if (!difference.isEmpty())
        Fail(difference.toUtf8());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (size > kCompareLimit) {
        ReadAll(input);
        return 0;
    }
    // The transcript reads the whole reply with the reader too. Going on after an unreadable
    // message reads what stopping reads unless there is one.
    if (CompareTranscripts(input, test::AfterUnreadable::Stop))
        CompareTranscripts(input, test::AfterUnreadable::GoOn);
    CompareSteps(input);
    return 0;
}
