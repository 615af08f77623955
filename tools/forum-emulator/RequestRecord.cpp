#include "RequestRecord.h"

#include <httplib.h>

namespace brevanto::emulator {

namespace {

QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray OriginForm(const QByteArray& target)
{
    if (!target.toLower().startsWith("http://"))
        return target;
    const qsizetype slash = target.indexOf('/', 7);
    return slash < 0 ? QByteArray("/") : target.mid(slash);
}

} // namespace

QByteArray RecordedRequest::Header(const QByteArray& name) const
{
    // With a repeated header the first one wins; a missing one gives an empty array.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

RecordedRequest RecordRequest(const httplib::Request& request)
{
    RecordedRequest record;
    record.method = Bytes(request.method);
    record.target = Bytes(request.target);
    const QByteArray target = OriginForm(record.target);
    const qsizetype mark = target.indexOf('?');
    // This flag tells "/x?" (present but empty query) apart from "/x", which the query bytes alone
    // cannot do.
    record.hadQuestionMark = mark >= 0;
    record.path = record.hadQuestionMark ? target.left(mark) : target;
    record.query = record.hadQuestionMark ? target.mid(mark + 1) : QByteArray();
    record.body = Bytes(request.body);
    for (const auto& [name, value] : request.headers) {
        // httplib files the peer's address among the headers; it was never sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR"
            || name == "LOCAL_PORT")
            continue;
        record.headers.emplace_back(Bytes(name), Bytes(value));
    }
    return record;
}

} // namespace brevanto::emulator
