#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;

namespace brevanto {

class OneShotBody;

// Whether clicks and keys are handled while a request waits for the network.
enum class InetInput { Excluded, Allowed };

enum class InetVerb { Get, Post, Head };

// What a proxy that refuses a request is given before the second send.
struct InetCredentials final {
    QString user;
    QString password;
};

// One request on a connection: sent at most twice, the second time with the proxy
// credentials after a refusal with 407 or 401, then read in chunks. Waits run a local
// event loop; nothing is deleted later, so nested loops leave no reply behind.
class InetExchange final {
public:
    enum class Read { Data, End, Failed };

    // Most sends of one request, counting the resend Qt makes with the credentials.
    static constexpr int kMostSends = 2;
    static constexpr int kConnectTimeoutMs = 15000;
    // What the network stack holds ahead of the reader: more waits in the socket, so that a
    // reply coming faster than it is stored never gathers in memory.
    static constexpr qint64 kReadAheadBytes = qint64{1} << 20;

    InetExchange(QNetworkAccessManager& manager, const QNetworkRequest& request, InetVerb verb,
                 std::optional<QByteArray> body, InetCredentials credentials);
    ~InetExchange();
    InetExchange(const InetExchange&) = delete;
    InetExchange& operator=(const InetExchange&) = delete;

    // The authentication retry. False when the last send got no answer or was still refused.
    // A send without an answer is repeated for a GET or a HEAD only: a POST may have done its
    // work on the server already, so it goes again only after an explicit 407 or 401.
    [[nodiscard]] bool Send(InetInput input);

    // Whether the server may have received the request: false only when it never left (no
    // connection, a refused or unknown host, the connect time-out).
    [[nodiscard]] bool MayHaveArrived() const;

    // Waits for the reply's next bytes and takes at most maxSize of them. End when the reply
    // is complete (an error page is a complete reply); Failed when the transfer broke off.
    [[nodiscard]] Read ReadChunk(QByteArray& chunk, qint64 maxSize, InetInput input);

    // The HTTP status of the answer; nullopt before one came.
    [[nodiscard]] std::optional<int> Status() const;

    // A header of the answer; nullopt when the server sent none of that name.
    [[nodiscard]] std::optional<QByteArray> Header(const QByteArray& name) const;

    // Waits for the answer's end and gives the network's text for what went wrong with it, empty
    // when nothing did. It names the request's address: only for requests that carry no secret.
    [[nodiscard]] QString FinishedErrorText();

    // Sends made so far.
    [[nodiscard]] int Sends() const { return sends_; }

private:
    void StartSend();
    void DropReply();
    void AnswerProxy(QAuthenticator* authenticator);
    void WaitUntil(const std::function<bool()>& ready, InetInput input);

    QNetworkAccessManager& manager_;
    QNetworkRequest request_;
    InetVerb verb_;
    std::optional<QByteArray> body_;
    InetCredentials credentials_;
    QEventLoop loop_;
    QTimer connectTimer_;
    QNetworkReply* reply_ = nullptr;
    // The body of the current send of a POST; rewinding it is allowed for the credential retry only.
    std::unique_ptr<OneShotBody> upload_;
    int sends_ = 0;
    bool credentialsOffered_ = false;
    bool requestSent_ = false;
    bool connectTimedOut_ = false;
};

} // namespace brevanto
