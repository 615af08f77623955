#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace brevanto {

// The answer to a posted message.
struct RMessagePostAnswer final {
    enum class Kind {
        Accepted, // Id and Date are the server's
        Refused,  // the reply contains "ERROR": ErrorCode and ErrorText
        NoAnswer, // no ID or no DATE: the message stays unsent
    };
    Kind Result = Kind::NoAnswer;
    qint32 Id = 0;
    QDateTime Date;   // as ParseServerDate reads it
    QString DateText; // as sent
    int ErrorCode = 0;
    QString ErrorText;
};

// Refusal: "ERROR" and one more character, the decimal code, blanks, the text and a
// two-character line end that is not part of the text. Raises ProtocolError when ID and
// DATE are both there but ID is not an integer or DATE not a date.
[[nodiscard]] RMessagePostAnswer ReadMessagePostAnswer(const QByteArray& reply);

// The answer to a posted bookmark change.
struct RBookmarkPostAnswer final {
    enum class Kind { Accepted, Refused, NoAnswer };
    Kind Result = Kind::NoAnswer;
    qint32 Id = 0;     // the server's number for the bookmark
    QString ErrorText; // everything after the first blank of a refusal, or all of it
};

// Raises ProtocolError when ID and DATE are both there but ID is not an integer.
[[nodiscard]] RBookmarkPostAnswer ReadBookmarkPostAnswer(const QByteArray& reply);

// The latest change number (get_last_change); nullopt when the reply carries none.
// Raises ProtocolError when it is not an integer.
[[nodiscard]] std::optional<qint32> ReadLastChange(const QByteArray& reply);

// The server's version text (VERSION); empty when absent.
[[nodiscard]] QString ReadVersion(const QByteArray& reply);

// A messages reply that carries "<ERROR>" is a refusal: its text, up to "</ERROR>" when
// there is one, less the leading blanks and digits of the code. nullopt for any other reply.
[[nodiscard]] std::optional<QString> ReadReplyError(const QByteArray& reply);

} // namespace brevanto
