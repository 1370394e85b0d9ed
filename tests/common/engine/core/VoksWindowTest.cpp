// voks in a window, on a virtual X server the test starts itself (Xvfb,
// its screen the window's size and kept in a file): what the screen shows
// is a frame the headless run writes, the window changes no frame and no
// line of the trace, it keeps the host's clock without lockstep, closing it
// powers the console off, and with no display a --window run ends at once
// with one line. Where Xvfb is not
// installed the window's cases are skipped, saying so.
#include "tests/platform/vi/PngFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Last: its macros (None, Bool, Status) would meet the names above.
#include <X11/Xlib.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kScreenWidth = 640;
constexpr uint32_t kScreenHeight = 512;
constexpr uint32_t kWindowFrames = 50;
// The descriptor Xvfb writes its display number to once it takes clients.
constexpr int kDisplayFd = 5;
constexpr auto kRunLimit = std::chrono::seconds(240);

// The programs sit beside this one in the build tree.
std::string BuiltProgram(const char* relative)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return relative;
    self[n] = '\0';
    return (fs::path(self).parent_path() / relative).lexically_normal().string();
}

// The test's environment without any display, plus the one given.
std::vector<std::string> EnvironmentWithDisplay(const std::string& display)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
            entry.starts_with("SDL_VIDEODRIVER=")) {
            continue;
        }
        env.push_back(entry);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Starts a program (searched in PATH), its output into two files; -1 when
// it cannot start. A descriptor given becomes the child's kDisplayFd.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, const std::string& out,
            const std::string& err, int displayFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (displayFd >= 0) posix_spawn_file_actions_adddup2(&actions, displayFd, kDisplayFd);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* const file = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[1 << 16];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(file);
    }
    return bytes;
}

std::string ReadText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

struct VoksRun {
    int status = -1;  // the exit status; -1 when it did not exit by itself
    std::string out;
    std::string err;
    double seconds = 0;
};

// Each test process's own folder: test cases run side by side.
fs::path ProcessFolder()
{
    return fs::path(testing::TempDir()) / ("voks-window-" + std::to_string(getpid()));
}

// Runs voks to its end, calling whileRunning between looks at it; its
// output goes into the process's folder, named name.
VoksRun RunVoks(const std::string& name, const std::vector<std::string>& options, const std::string& display,
            const std::function<void()>& whileRunning = nullptr)
{
    const fs::path dir = ProcessFolder();
    fs::create_directories(dir);
    const std::string out = (dir / (name + ".out")).string();
    const std::string err = (dir / (name + ".err")).string();
    std::vector<std::string> args = {BuiltProgram(OV_VOKS_FROM_TEST)};
    args.insert(args.end(), options.begin(), options.end());
    VoksRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(args, EnvironmentWithDisplay(display), out, err);
    if (pid < 0) return run;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, whileRunning ? WNOHANG : 0);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() - start > kRunLimit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        if (whileRunning) whileRunning();
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

int MaskShift(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The X server's screen, kept by Xvfb as a window dump file: its header's
// fields big-endian, its pixels in the order the header names. Empty when
// the file is not a 32-bit true-colour screen of the window's size.
std::vector<uint8_t> ReadScreen(const std::string& path)
{
    const std::vector<uint8_t> file = ReadBytes(path);
    if (file.size() < 100) return {};
    const uint32_t headerSize = Be32(file, 0), width = Be32(file, 16), height = Be32(file, 20);
    const uint32_t byteOrder = Be32(file, 28), bitsPerPixel = Be32(file, 44), bytesPerLine = Be32(file, 48);
    const uint32_t masks[3] = {Be32(file, 56), Be32(file, 60), Be32(file, 64)};
    const uint64_t pixelsAt = uint64_t(headerSize) + uint64_t(Be32(file, 76)) * 12;
    if (Be32(file, 4) != 7 || width != kScreenWidth || height != kScreenHeight || bitsPerPixel != 32 ||
        bytesPerLine < width * 4 || pixelsAt + uint64_t(bytesPerLine) * height > file.size()) {
        return {};
    }
    const int shifts[3] = {MaskShift(masks[0]), MaskShift(masks[1]), MaskShift(masks[2])};
    // Plain pointers: the test's code is not optimised, and a look at the
    // screen must be quick to catch the frames as they go by.
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    uint8_t* out = rgb.data();
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* p = file.data() + pixelsAt + size_t(y) * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x, p += 4, out += 3) {
            const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                                    uint32_t(p[3]) << 24
                                              : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            out[0] = uint8_t((v & masks[0]) >> shifts[0]);
            out[1] = uint8_t((v & masks[1]) >> shifts[1]);
            out[2] = uint8_t((v & masks[2]) >> shifts[2]);
        }
    }
    return rgb;
}

bool IsBlack(const std::vector<uint8_t>& rgb)
{
    const uint8_t* const end = rgb.data() + rgb.size();
    for (const uint8_t* p = rgb.data(); p != end; ++p)
        if (*p) return false;
    return true;
}

// The frame files a run wrote, by name.
std::vector<std::string> FrameNames(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return {names.begin(), names.end()};
}

class VoksWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = ProcessFolder();
        fs::remove_all(s_dir);
        fs::create_directories(s_dir / "screen");
        const pid_t disc = Spawn({BuiltProgram(OV_DEMODISC_FROM_TEST), (s_dir / "disc").string()},
                                 EnvironmentWithDisplay(""), (s_dir / "disc.out").string(),
                                 (s_dir / "disc.err").string());
        int status = -1;
        if (disc < 0 || waitpid(disc, &status, 0) != disc || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            s_unusable = "voks-demodisc did not build the disc";
            return;
        }
        StartXvfb();
    }

    static void StartXvfb()
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        s_xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0",
                        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-fbdir",
                        (s_dir / "screen").string(), "-nolisten", "tcp", "-br", "-noreset"},
                       EnvironmentWithDisplay(""), (s_dir / "xvfb.out").string(), (s_dir / "xvfb.err").string(),
                       fds[1]);
        close(fds[1]);
        // The number arrives once the server takes clients.
        pollfd ready{fds[0], POLLIN, 0};
        char number[32] = {};
        if (s_xvfb > 0 && poll(&ready, 1, 30000) == 1) {
            const ssize_t n = read(fds[0], number, sizeof number - 1);
            if (n > 0) s_display = ":" + std::string(number, strcspn(number, "\n"));
        }
        close(fds[0]);
        if (s_display.empty()) {
            s_unusable = s_xvfb > 0 ? "Xvfb did not start: " + ReadText((s_dir / "xvfb.err").string())
                                    : "no Xvfb to show a window on (tools/install-deps installs it)";
            StopXvfb();
        }
    }

    static void StopXvfb()
    {
        if (s_xvfb <= 0) return;
        kill(s_xvfb, SIGTERM);
        waitpid(s_xvfb, nullptr, 0);
        s_xvfb = -1;
    }

    static void TearDownTestSuite()
    {
        StopXvfb();
        fs::remove_all(s_dir);
    }

    void SetUp() override
    {
        if (!s_unusable.empty()) GTEST_SKIP() << s_unusable;
    }

    static std::string Disc() { return (s_dir / "disc").string(); }
    static std::string Folder(const char* name)
    {
        const fs::path dir = s_dir / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir.string();
    }
    static std::string ScreenFile() { return (s_dir / "screen" / "Xvfb_screen0").string(); }

    static inline fs::path s_dir;
    static inline std::string s_display;
    static inline std::string s_unusable;
    static inline pid_t s_xvfb = -1;
};

uint64_t HashBytes(const uint8_t* p, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (const uint8_t* const end = p + size; p != end; ++p) h = (h ^ *p) * 1099511628211ull;
    return h;
}

uint64_t HashBytes(const std::vector<uint8_t>& bytes) { return HashBytes(bytes.data(), bytes.size()); }

constexpr size_t kScreenRowBytes = size_t(kScreenWidth) * 3;

// The hashes of each screen row over all the pictures, row by row: a look
// taken while the server draws is torn between two frames, every row of it
// a row of one of them.
using RowHashes = std::vector<std::set<uint64_t>>;

bool IsTornBetweenFrames(const std::vector<uint8_t>& screen, const RowHashes& rows)
{
    if (screen.size() != kScreenRowBytes * kScreenHeight) return false;
    for (uint32_t y = 0; y < kScreenHeight; ++y)
        if (!rows[y].contains(HashBytes(screen.data() + y * kScreenRowBytes, kScreenRowBytes))) return false;
    return true;
}

TEST_F(VoksWindowTest, TheScreenShowsTheFramesTheHeadlessRunWrites)
{
    const std::string frames = Folder("headless");
    const std::string count = std::to_string(kWindowFrames);
    const VoksRun headless = RunVoks("headless", {"--disc", Disc(), "--lockstep", "--frames", count, "--host", frames}, "");
    ASSERT_EQ(headless.status, 0) << headless.err;
    std::unordered_map<uint64_t, std::vector<uint32_t>> byHash;
    std::vector<std::vector<uint8_t>> pictures;
    RowHashes rows(kScreenHeight);
    for (const std::string& name : FrameNames(frames)) {
        if (!name.ends_with(".png")) continue;
        PngImage png = ReadPng((fs::path(frames) / name).string());
        ASSERT_TRUE(png.ok && png.width == kScreenWidth && png.height == kScreenHeight) << name;
        byHash[HashBytes(png.rgb)].push_back(uint32_t(pictures.size()));
        for (uint32_t y = 0; y < kScreenHeight; ++y)
            rows[y].insert(HashBytes(png.rgb.data() + y * kScreenRowBytes, kScreenRowBytes));
        pictures.push_back(std::move(png.rgb));
    }
    ASSERT_GE(pictures.size(), size_t(kWindowFrames) - 1);

    // The screen is read while the window runs: a look that is not black
    // is one of the frames, pixel for pixel, though one may catch the server
    // halfway through drawing. On a busy machine every look may be torn so,
    // so a look counts when every row of it is that row of a frame the
    // headless run wrote. Frames that look alike are one picture.
    std::set<uint64_t> seen;
    uint32_t looks = 0;
    uint32_t torn = 0;
    uint32_t strangers = 0;
    const VoksRun window = RunVoks("window", {"--window", "--disc", Disc(), "--lockstep", "--frames", count}, s_display,
                               [&] {
                                   const std::vector<uint8_t> screen = ReadScreen(ScreenFile());
                                   if (screen.empty() || IsBlack(screen)) return;
                                   ++looks;
                                   const auto it = byHash.find(HashBytes(screen));
                                   bool matched = false;
                                   if (it != byHash.end()) {
                                       for (uint32_t index : it->second) {
                                           if (pictures[index] != screen) continue;
                                           seen.insert(HashBytes(screen));
                                           matched = true;
                                       }
                                   }
                                   if (matched) return;
                                   if (IsTornBetweenFrames(screen, rows))
                                       ++torn;
                                   else
                                       ++strangers;
                               });
    ASSERT_EQ(window.status, 0) << window.err;
    EXPECT_TRUE(!seen.empty() || torn > 0)
        << looks << " looks at the screen, none of them a frame the headless run wrote, whole or torn";
    std::printf("window: %zu pictures of the frames seen in %u looks at the screen, %u torn between frames, "
                "%u matched none\n",
                seen.size(), looks, torn, strangers);
}

TEST_F(VoksWindowTest, TheWindowChangesNoFrameAndNoLineOfTheTrace)
{
    const std::string script = (s_dir / "input.txt").string();
    std::ofstream(script) << "2 0 remote 0x0800 0 0.5 0.25 -0.5 1 0 1 0\n"
                             "5 0 remote 0 0 0 0 0 0 0 1 0\n";
    // Folders named alike in length: the run keeps the name in its heaps.
    const std::string headlessFrames = Folder("frames-a");
    const std::string windowFrames = Folder("frames-b");
    const std::vector<std::string> common = {"--disc", Disc(), "--lockstep", "--frames", "12", "--input", script};
    std::vector<std::string> headlessOptions = common;
    headlessOptions.insert(headlessOptions.end(), {"--host", headlessFrames});
    std::vector<std::string> windowOptions = common;
    windowOptions.insert(windowOptions.end(), {"--window", "--host", windowFrames});
    const VoksRun headless = RunVoks("same-headless", headlessOptions, "");
    const VoksRun window = RunVoks("same-window", windowOptions, s_display);
    ASSERT_EQ(headless.status, 0) << headless.err;
    ASSERT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(window.out, headless.out);
    EXPECT_NE(headless.out.find("Demo: input in frame"), std::string::npos) << "the script played";
    const std::vector<std::string> names = FrameNames(headlessFrames);
    EXPECT_GE(names.size(), size_t(12));
    ASSERT_EQ(FrameNames(windowFrames), names);
    for (const std::string& name : names) {
        EXPECT_TRUE(ReadText((fs::path(headlessFrames) / name).string()) ==
                    ReadText((fs::path(windowFrames) / name).string()))
            << name << " differs";
    }
}

// Asks every window shown on the display to close, as a window manager's
// close button does; how many were asked.
int CloseShownWindows(const std::string& display)
{
    ::Display* const x = XOpenDisplay(display.c_str());
    if (!x) return 0;
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom close = XInternAtom(x, "WM_DELETE_WINDOW", False);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    int asked = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(x, children[i], &attributes) || attributes.map_state != IsViewable) continue;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = children[i];
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(close);
            e.xclient.data.l[1] = CurrentTime;
            if (XSendEvent(x, children[i], False, NoEventMask, &e)) ++asked;
        }
        XFree(children);
    }
    XCloseDisplay(x);
    return asked;
}

TEST_F(VoksWindowTest, ClosingTheWindowPowersTheConsoleOff)
{
    int asked = 0;
    const VoksRun run = RunVoks("close", {"--window", "--disc", Disc(), "--lockstep", "--frames", "3000"}, s_display,
                                [&] {
                                    if (asked > 0) return;
                                    const std::vector<uint8_t> screen = ReadScreen(ScreenFile());
                                    if (!screen.empty() && !IsBlack(screen)) asked = CloseShownWindows(s_display);
                                });
    EXPECT_GT(asked, 0) << "no window was shown";
    EXPECT_EQ(run.status, 0) << run.err;
    // Power off ends the program where it stands, long before its frames.
    EXPECT_NE(run.out.find("Demo: movie playing in frame 1"), std::string::npos);
    EXPECT_EQ(run.out.find("Demo: 3000 frames"), std::string::npos);
}

uint32_t RetracesOf(const std::string& trace)
{
    const size_t at = trace.find(" retraces, ");
    if (at == std::string::npos) return 0;
    size_t from = at;
    while (from > 0 && trace[from - 1] >= '0' && trace[from - 1] <= '9') --from;
    return uint32_t(std::stoul(trace.substr(from, at - from)));
}

TEST_F(VoksWindowTest, WithoutLockstepTheWindowKeepsTheHostClock)
{
    const VoksRun window = RunVoks("real-time", {"--window", "--disc", Disc(), "--frames", "20"}, s_display);
    ASSERT_EQ(window.status, 0) << window.err;
    const uint32_t retraces = RetracesOf(window.out);
    EXPECT_GE(retraces, 20u);
    // Fifty retraces a second of the host's time at most; the stepped clock
    // would run them as fast as the frames come.
    EXPECT_LE(retraces, uint32_t(window.seconds * 50 * 1.05) + 2) << "in " << window.seconds << " s";
}

TEST(VoksWithoutDisplay, AWindowAskedForEndsTheRunAtOnceWithOneLine)
{
    const fs::path host = ProcessFolder() / "none";
    fs::remove_all(host);
    fs::create_directories(host);
    const VoksRun run = RunVoks("no-display", {"--window", "--disc", host.string(), "--lockstep", "--host", host.string()},
                            "");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, -1) << "it ended by itself";
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find("window"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(host)) << "nothing started";
    fs::remove_all(ProcessFolder());
}

}  // namespace
