/*
 * Packs a message's optional subject and text into one zstd frame, and unpacks them again. Packing
 * writes a five-byte header (flags, then the subject's length), followed by the subject and text
 * bytes. Both fields are in the win1251 code page when both fit, otherwise both are UTF-8 and the
 * kUtf8 flag is set. Unpacking checks the frame's recorded size and the subject length before
 * slicing, throwing through Damaged on any mismatch. Compression and decompression contexts are
 * created once per thread and reused. IndexedText builds the case-folded string handed to the
 * trigram index.
 */
#include "core/store/SearchFields.h"

#include "core/store/SearchMatch.h"
#include "core/store/SqliteDb.h"
#include "core/text/Windows1251.h"

#include <zstd.h>

#include <QtEndian>

#include <memory>

namespace brevanto {
namespace {

// A fast level: messages are short, higher levels gain a few per cent at several times the time.
constexpr int kLevel = 3;

// kHasSubj and kHasText tell a null field from an empty one, since both pack as zero bytes.
enum Flags : unsigned char { kHasSubj = 1, kHasText = 2, kUtf8 = 4 };

// Before compression: the flags, the subject's length in bytes (4, little-endian), the subject,
// the text.
constexpr qsizetype kHeader = 5;

struct CContextFree {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct DContextFree {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

[[noreturn]] void Damaged()
{
    throw SqliteError(QStringLiteral("Поисковый индекс повреждён: текст сообщения не читается"));
}

} // namespace

QByteArray PackSearchFields(const SearchFields& fields)
{
    const QString subj = fields.Subj.value_or(QString());
    const QString text = fields.Text.value_or(QString());
    unsigned char flags = (fields.Subj ? kHasSubj : 0) | (fields.Text ? kHasText : 0);
    std::optional<QByteArray> subjBytes = win1251::Encode(subj);
    std::optional<QByteArray> textBytes = win1251::Encode(text);
    // A single flag covers both fields, so one unencodable character turns both the subject and
    // the text into UTF-8.
    if (!subjBytes || !textBytes) {
        flags |= kUtf8;
        subjBytes = subj.toUtf8();
        textBytes = text.toUtf8();
    }
    QByteArray plain(kHeader, Qt::Uninitialized);
    plain[0] = static_cast<char>(flags);
    qToLittleEndian(static_cast<quint32>(subjBytes->size()), plain.data() + 1);
    plain += *subjBytes;
    plain += *textBytes;

    // Each thread creates its context once and reuses it for every call; the unique_ptr frees it
    // when the thread exits.
    thread_local const std::unique_ptr<ZSTD_CCtx, CContextFree> context(ZSTD_createCCtx());
    // The worst-case bound lets one compression call always fit; the buffer is cut to the real
    // size afterwards.
    QByteArray packed(static_cast<qsizetype>(ZSTD_compressBound(static_cast<size_t>(plain.size()))), Qt::Uninitialized);
    const size_t size = ZSTD_compressCCtx(context.get(), packed.data(), static_cast<size_t>(packed.size()),
                                          plain.constData(), static_cast<size_t>(plain.size()), kLevel);
    if (ZSTD_isError(size))
        throw SqliteError(QStringLiteral("Текст сообщения не сжимается: ")
                          + QString::fromUtf8(ZSTD_getErrorName(size)));
    packed.truncate(static_cast<qsizetype>(size));
    return packed;
}

SearchFields UnpackSearchFields(QByteArrayView packed)
{
    const unsigned long long size = ZSTD_getFrameContentSize(packed.data(), static_cast<size_t>(packed.size()));
    // The frame must record its content size (ZSTD_compressCCtx writes it), which must hold at
    // least the header and at most 1 GiB. This bounds the allocation a damaged blob can ask for.
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size < kHeader || size > (1ULL << 30))
        Damaged();
    thread_local const std::unique_ptr<ZSTD_DCtx, DContextFree> context(ZSTD_createDCtx());
    QByteArray plain(static_cast<qsizetype>(size), Qt::Uninitialized);
    const size_t got = ZSTD_decompressDCtx(context.get(), plain.data(), static_cast<size_t>(plain.size()),
                                           packed.data(), static_cast<size_t>(packed.size()));
    if (ZSTD_isError(got) || got != size)
        Damaged();
    const auto flags = static_cast<unsigned char>(plain[0]);
    const quint32 subjSize = qFromLittleEndian<quint32>(plain.constData() + 1);
    // For example, a size of 12 leaves 7 payload bytes, so a subject length of 8 would read past
    // the end.
    if (subjSize > size - kHeader)
        Damaged();
    const QByteArrayView subj(plain.constData() + kHeader, subjSize);
    // The text is whatever follows the subject, so its length needs no field of its own.
    const QByteArrayView text(plain.constData() + kHeader + subjSize, plain.size() - kHeader - subjSize);
    const auto decode = [flags](QByteArrayView bytes) {
        return (flags & kUtf8) ? QString::fromUtf8(bytes) : win1251::Decode(bytes);
    };
    SearchFields fields;
    if (flags & kHasSubj)
        fields.Subj = decode(subj);
    if (flags & kHasText)
        fields.Text = decode(text);
    return fields;
}

QString IndexedText(const SearchFields& fields)
{
    // Null fields fold as empty: a message without a subject gives "\n" followed by its folded
    // text.
    return FoldCase(fields.Subj.value_or(QString())) + QLatin1Char('\n') + FoldCase(fields.Text.value_or(QString()));
}

} // namespace brevanto
