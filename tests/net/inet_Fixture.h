#pragma once

#include "ScriptedUiHost.h"

#include "ForumEmulator.h"
#include "core/net/UnitInet.h"
#include "core/settings/ClientSettings.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace brevanto::test {

// The transport against the forum emulator on a free loopback port, with the Host setting
// pointing at it, no proxy in the environment and a first connection attempt that succeeds.
class InetFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Windows-1251 bytes of a text.
    [[nodiscard]] static QByteArray W(const QString& text);
    // A loopback port nothing listens on.
    [[nodiscard]] static quint16 ClosedPort();
    // Removes every proxy variable from the environment of the test process.
    static void ClearProxyEnvironment();

    // The box texts shown so far.
    [[nodiscard]] std::vector<QString> Texts() const { return ui.Texts(); }

    emulator::ForumEmulator emulator;
    ClientSettings settings;
    ScriptedUiHost ui;
    UnitInet inet{settings, ui, [] { return true; }};
};

// The texts the transport shows.
inline const QString kCannotConnect = QStringLiteral("Невозможно соединиться с сервером!");
inline const QString kTransferFailed = QStringLiteral("Ошибка передачи данных");

} // namespace brevanto::test
