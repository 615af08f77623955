/*
 * Drives one HTTP request through a QNetworkAccessManager synchronously, by running a private
 * QEventLoop until the reply reaches the state a caller waits for. The constructor sets the
 * headers and wires up the connect timer and the manager's proxy-authentication signal. Send calls
 * StartSend, which creates a fresh reply whose signals quit the loop, and WaitUntil re-enters the
 * loop until its condition holds. Status, Header, ReadChunk and FinishedErrorText all read the
 * current reply_, so they need a Send first. DropReply disconnects, aborts and deletes the
 * previous reply before every new send and at destruction.
 */
#include "core/net/InetExchange.h"

#include "core/net/OneShotBody.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace brevanto {

namespace {

// Errors of the transfer itself, as opposed to an HTTP status whose page is still read.
bool IsTransferFailure(QNetworkReply::NetworkError error)
{
    // Relies on Qt numbering transport errors below ContentAccessDenied and HTTP-level ones from
    // it on. ProtocolFailure lies in the HTTP-level range but still counts as a broken transfer.
    // So a 404 page reads to End, while a reset connection gives Failed.
    return error != QNetworkReply::NoError
        && (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure);
}

bool IsRefusal(int status)
{
    return status == 407 || status == 401;
}

} // namespace

InetExchange::InetExchange(QNetworkAccessManager& manager, const QNetworkRequest& request, InetVerb verb,
                           std::optional<QByteArray> body, InetCredentials credentials)
    : manager_(manager)
    , request_(request)
    , verb_(verb)
    , body_(std::move(body))
    , credentials_(std::move(credentials))
{
    // A POST with no body declares Content-Length 0 explicitly instead of leaving it unset.
    if (verb_ == InetVerb::Post && !body_)
        request_.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    if (verb_ == InetVerb::Post && body_) {
        // Read straight from the one-shot body, so that the stack cannot send it twice by itself.
        request_.setHeader(QNetworkRequest::ContentLengthHeader, body_->size());
        request_.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    }
    // The timer only bounds the wait for a first sign of life: requestSent, metaDataChanged,
    // readyRead or finished each stop it in StartSend. On expiry it aborts a running reply, and
    // connectTimedOut_ records that the request never left.
    connectTimer_.setSingleShot(true);
    connectTimer_.setInterval(kConnectTimeoutMs);
    QObject::connect(&connectTimer_, &QTimer::timeout, &loop_, [this] {
        if (reply_ && reply_->isRunning()) {
            connectTimedOut_ = true;
            reply_->abort();
        }
    });
    // Uses loop_ as the context object, so Qt drops this connection when the exchange is
    // destroyed.
    QObject::connect(&manager_, &QNetworkAccessManager::proxyAuthenticationRequired, &loop_,
                     [this](const QNetworkProxy&, QAuthenticator* authenticator) { AnswerProxy(authenticator); });
}

InetExchange::~InetExchange()
{
    DropReply();
}

bool InetExchange::Send(InetInput input)
{
    // Starting at 407 makes the loop run at least once. Because an unanswered send leaves status
    // unchanged, a GET or HEAD whose first send got no answer (sends_ 1) goes out once more.
    int status = 407;
    bool answered = false;
    // After a first 407 answered with credentials, sends_ is 2 (StartSend plus AnswerProxy), so
    // the loop stops after this reply whatever its status. With no credentials given, sends_ is 1
    // and the same request goes out once more.
    while (IsRefusal(status) && sends_ < kMostSends) {
        StartSend();
        // Returns as soon as a status is known, before the body, which the caller then pulls with
        // ReadChunk.
        WaitUntil([this] { return reply_->isFinished() || Status().has_value(); }, input);
        const std::optional<int> received = Status();
        answered = received.has_value();
        if (answered)
            status = *received;
        else if (verb_ == InetVerb::Post)
            break;
    }
    // Any status other than a refusal counts as success here, a 500 included.
    return answered && !IsRefusal(status);
}

bool InetExchange::MayHaveArrived() const
{
    // requestSent_ comes from the reply's requestSent signal; once the request is written, the
    // server may have acted on it whatever follows.
    if (requestSent_)
        return true;
    if (connectTimedOut_ || !reply_)
        return false;
    // Only these errors show the request never left the client. Any other failure, such as a
    // remote close, may have reached the server.
    switch (reply_->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return false;
    default:
        return true;
    }
}

InetExchange::Read InetExchange::ReadChunk(QByteArray& chunk, qint64 maxSize, InetInput input)
{
    chunk.clear();
    // Waits while the reply runs with nothing buffered. Bytes already buffered are handed out
    // before a finished reply's error is looked at.
    WaitUntil([this] { return reply_->bytesAvailable() > 0 || reply_->isFinished(); }, input);
    if (reply_->bytesAvailable() > 0) {
        // Takes at most maxSize of what is buffered; the rest waits for the next call.
        chunk = reply_->read(maxSize);
        return Read::Data;
    }
    return IsTransferFailure(reply_->error()) ? Read::Failed : Read::End;
}

std::optional<QByteArray> InetExchange::Header(const QByteArray& name) const
{
    if (!reply_ || !reply_->hasRawHeader(name))
        return std::nullopt;
    return reply_->rawHeader(name);
}

QString InetExchange::FinishedErrorText()
{
    if (!reply_)
        return {};
    // Waits with user input excluded, whatever input mode the caller used elsewhere.
    WaitUntil([this] { return reply_->isFinished(); }, InetInput::Excluded);
    return reply_->error() == QNetworkReply::NoError ? QString() : reply_->errorString();
}

void InetExchange::StartSend()
{
    // The previous reply, such as a refused first send, is aborted and deleted first, so reply_
    // always names the latest send.
    DropReply();
    ++sends_;
    switch (verb_) {
    case InetVerb::Get:
        reply_ = manager_.get(request_);
        break;
    case InetVerb::Head:
        reply_ = manager_.head(request_);
        break;
    case InetVerb::Post:
        // A custom verb keeps Qt from declaring a content type of its own.
        if (body_) {
            // A fresh OneShotBody for each send, so a second send reads the body from the start.
            // Replacing upload_ here destroys the old body only after DropReply has deleted the
            // reply that read it.
            upload_ = std::make_unique<OneShotBody>(*body_);
            reply_ = manager_.sendCustomRequest(request_, "POST", upload_.get());
        } else {
            reply_ = manager_.sendCustomRequest(request_, "POST");
        }
        break;
    }
    // Caps how much Qt buffers ahead of ReadChunk.
    reply_->setReadBufferSize(kReadAheadBytes);
    const auto wake = [this] { loop_.quit(); };
    const auto connected = [this] {
        connectTimer_.stop();
        loop_.quit();
    };
    // Stops the connect timer once the request is fully written, and records that for
    // MayHaveArrived.
    QObject::connect(reply_, &QNetworkReply::requestSent, &loop_, [this] {
        requestSent_ = true;
        connectTimer_.stop();
        loop_.quit();
    });
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, &loop_, connected);
    QObject::connect(reply_, &QNetworkReply::readyRead, &loop_, connected);
    QObject::connect(reply_, &QNetworkReply::finished, &loop_, connected);
    // An error only wakes the waiter and leaves the timer running; the timeout handler does
    // nothing once the reply has stopped.
    QObject::connect(reply_, &QNetworkReply::errorOccurred, &loop_, wake);
    connectTimer_.start();
}

void InetExchange::DropReply()
{
    connectTimer_.stop();
    if (!reply_)
        return;
    // Disconnecting first keeps the finished and error signals that abort emits from reaching the
    // loop.
    QObject::disconnect(reply_, nullptr, &loop_, nullptr);
    if (reply_->isRunning())
        reply_->abort();
    delete reply_;
    reply_ = nullptr;
}

void InetExchange::AnswerProxy(QAuthenticator* authenticator)
{
    // Answered once at most: Qt asks again after every refusal and would loop for ever.
    if (credentialsOffered_ || sends_ >= kMostSends)
        return;
    // Set before the blank check, so a refusal met with empty credentials is not answered on a
    // later ask either.
    credentialsOffered_ = true;
    bool given = false;
    if (!credentials_.user.trimmed().isEmpty()) {
        authenticator->setUser(credentials_.user);
        given = true;
    }
    if (!credentials_.password.trimmed().isEmpty()) {
        authenticator->setPassword(credentials_.password);
        given = true;
    }
    // Counting Qt's internal resend caps Send's loop. AllowResend lets the one-shot body rewind
    // for that resend exactly once.
    if (given) {
        ++sends_;
        if (upload_)
            upload_->AllowResend();
    }
}

std::optional<int> InetExchange::Status() const
{
    // Authentication refusals arrive as reply errors; they are mapped back to their codes so Send
    // can recognise them.
    switch (reply_->error()) {
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return 407;
    case QNetworkReply::AuthenticationRequiredError:
        return 401;
    default:
        break;
    }
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status attribute means no HTTP answer yet, for example after a connection failure.
    if (!status.isValid())
        return std::nullopt;
    return status.toInt();
}

void InetExchange::WaitUntil(const std::function<bool()>& ready, InetInput input)
{
    // exec returns whenever a connected signal quits the loop, and the condition is checked again,
    // so a wake before the state is reached just loops.
    const auto flags = input == InetInput::Excluded ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
    while (!ready())
        loop_.exec(flags);
}

} // namespace brevanto
