/*
 * Forwards each call of the public emulator to a ForumEmulatorImpl it owns, which keeps the
 * implementation's header out of the public one. Host is the only method here that adds anything
 * of its own.
 */
#include "ForumEmulator.h"

#include "ForumEmulatorImpl.h"

namespace brevanto::emulator {

ForumEmulator::ForumEmulator() : impl_(std::make_unique<ForumEmulatorImpl>()) {}

// The destructor is defaulted here, where ForumEmulatorImpl is a complete type, as std::unique_ptr
// needs that to delete it.
ForumEmulator::~ForumEmulator() = default;

quint16 ForumEmulator::Start(quint16 port) { return impl_->Start(port); }

void ForumEmulator::Stop() { impl_->Stop(); }

quint16 ForumEmulator::Port() const { return impl_->Port(); }

QString ForumEmulator::Host() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(impl_->Port());
}

void ForumEmulator::SetCredentials(const QString& login, const QString& password)
{
    impl_->SetCredentials(login, password);
}

std::vector<RecordedRequest> ForumEmulator::Requests() const { return impl_->Requests(); }

void ForumEmulator::ClearRequests() { impl_->ClearRequests(); }

void ForumEmulator::SetRequestObserver(std::function<void(const RecordedRequest&)> observer)
{
    impl_->SetRequestObserver(std::move(observer));
}

void ForumEmulator::SetRawReply(const QByteArray& path, const RawReply& reply)
{
    impl_->SetRawReply(path, reply);
}

void ForumEmulator::ClearRawReplies() { impl_->ClearRawReplies(); }

void ForumEmulator::InjectFault(const QByteArray& path, const Fault& fault)
{
    impl_->InjectFault(path, fault);
}

void ForumEmulator::ClearFaults() { impl_->ClearFaults(); }

Forum& ForumEmulator::GetForum() { return impl_->GetForum(); }

ForumEmulatorImpl& ForumEmulator::Impl() { return *impl_; }

} // namespace brevanto::emulator
