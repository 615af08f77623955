#pragma once

#include "RawHttp.h"

#include "Forum.h"
#include "ForumEmulator.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace brevanto::emulator::test {

// An emulator on a free port with the member "Вася" / "пароль 1" and a clock stopped at
// 13 December 2026, 10:00:00.
class ForumFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Windows-1251 bytes of a text.
    static QByteArray W(const QString& text);
    // UrlEncode as the client does it: Cyrillic and alphanumerics raw, blank "+", rest %XX.
    static QByteArray Enc(const QString& text);
    // Every value of the element `name` in `text`, in order (no nesting of the same name).
    static QByteArrayList Values(const QByteArray& text, const QByteArray& name);

    [[nodiscard]] QByteArray GetBody(const QByteArray& target) const;
    [[nodiscard]] QByteArray PostBody(const QByteArray& path, const QByteArray& form) const;
    // "USER=...&PASSWORD=..." of the member.
    [[nodiscard]] static QByteArray MemberForm();
    // "&USER=...&LCID=n&PASS=...&BMID=n&BMCID=n&CV=2%2E31&stamp" of the member.
    [[nodiscard]] static QByteArray MemberQuery(int lcid = 0, int bmid = 0, int bmcid = 0);

    static const QDateTime Now;
    ForumEmulator emulator;
    Forum& forum = emulator.GetForum();
    quint16 port = 0;
};

} // namespace brevanto::emulator::test
