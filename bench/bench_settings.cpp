// Cost of the settings file: every write reaches the disk, so a save is as many syncs as
// it changes keys.
#include "core/settings/ClientSettings.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace brevanto;

namespace {

// Answers every query with a fixed value and ignores every setter, so each save reads the same
// window state without any GUI.
class BenchWindow final : public SettingsWindow {
public:
    bool AutoRefreshChecked() const override { return true; }
    void SetAutoRefreshChecked(bool) override {}
    void SetErrorHandlerActive(bool) override {}
    void SetOnlineLabelVisible(bool) override {}
    void SetInvisibleLabelVisible(bool) override {}
    bool IsShown() const override { return true; }
    QRect Bounds() const override { return {10, 10, 1000, 700}; }
    void SetBounds(const QRect&) override {}
    int MessagePaneHeight() const override { return 200; }
    void SetMessagePaneHeight(int) override {}
    int BookmarkColumnCount() const override { return 5; }
    // Five columns, so widths 100 to 104.
    int BookmarkColumnWidth(int column) const override { return 100 + column; }
    void SetBookmarkColumnWidth(int, int) override {}
    void ApplyFontSize(int) override {}
};

double MillisecondsPerRun(int runs, const std::function<void(int)>& run)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        run(i);
    // Average per run in milliseconds: total nanoseconds over 10^6 over runs.
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / runs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BrevantoClient.ini"));
    BenchWindow window;
    ClientSettings settings;

    const double fresh = MillisecondsPerRun(5, [&](int) {
        // The file is removed before each of the five saves, so every save writes a new file.
        QFile::remove(path);
        SaveSettings(settings, window, path);
    });
    // Runs on the file left by the last fresh save with unchanged settings, so it must come after
    // the fresh saves.
    const double unchanged = MillisecondsPerRun(20, [&](int) { SaveSettings(settings, window, path); });
    const double oneChanged = MillisecondsPerRun(20, [&](int i) {
        // Takes the run index, so each run's value differs from the one the run before it saved.
        settings.LastMsg = i;
        SaveSettings(settings, window, path);
    });
    const double load = MillisecondsPerRun(200, [&](int) {
        ClientSettings loaded;
        // A new ClientSettings each time, reading the file as the last changed-key save left it.
        LoadSettings(loaded, window, path);
    });

    std::printf("settings_save_new_file_ms: %.2f\n", fresh);
    std::printf("settings_save_unchanged_ms: %.2f\n", unchanged);
    std::printf("settings_save_one_key_changed_ms: %.2f\n", oneChanged);
    std::printf("settings_load_ms: %.3f\n", load);
    return 0;
}
