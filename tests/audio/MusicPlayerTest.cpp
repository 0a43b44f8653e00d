// The streaming music player on the null device: a loop count changed while the music plays
// decides how many repeats are heard, whatever was already decoded ahead.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "AudioTestSupport.h"
#include "VXCommandRun.h"

using namespace audiotest;

namespace {

class Finish : public VSAudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(VSAudioPlayer*, bool) override { ++calls; }
    int calls = 0;
};

/** Follows a player's position, counting the times it went back to the start of the file. */
struct Repeats {
    explicit Repeats(VSAudioPlayer* p) : player(p), last(p->currentTime()) {}
    /** Takes the position; returns whether `done` holds. */
    bool poll(const std::function<bool()>& done) {
        // Read before the state: the end of playback puts the position back to 0 as it stops.
        const double now = player->currentTime();
        if (player->isPlaying() && now < last - player->duration() / 2) ++count;
        last = now;
        return done();
    }
    VSAudioPlayer* player;
    double last;
    int count = 0;
};

class MusicPlayerTest : public AudioTest {};

}  // namespace

TEST_F(MusicPlayerTest, ALoopCountChangedWhilePlayingDecidesTheRepeatsHeard) {
    // Each pass of the file is 0.5 s, one decoded block: four passes are queued at a time. The
    // passes are long enough for the position, taken every 20 ms, to show every return to 0.
    const std::string file = sound("loop.wav", kWav16, 1, 8000, 4000);
    struct Case {
        const char* name;
        long loops;
        int heardBefore;  // repeats heard when the count changes
        long changedTo;
        int heardAfter;
    } cases[] = {
        {"raised during the only play", 0, 0, 2, 2},
        {"raised once the repeat is decoded", 1, 0, 3, 3},
        {"lowered from three to one in the first play", 3, 0, 1, 1},
        {"lowered from endless to none in a repeat", -1, 1, 0, 0},
        {"lowered below the repeats already heard", -1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finish finish;
        std::unique_ptr<VSAudioPlayer> player(VSAudioPlayer::createWithContentsOfFile(file));
        ASSERT_NE(player, nullptr);
        player->setDelegate(&finish);
        player->setNumberOfLoops(c.loops);
        ASSERT_TRUE(player->play());
        // Early in the pass, when the passes after it are decoded and queued.
        Repeats before(player.get());
        ASSERT_TRUE(waitFor([&] {
            return before.poll([&] { return before.count == c.heardBefore && before.last > 0.05; });
        }));
        ASSERT_LT(before.last, 0.35);
        player->setNumberOfLoops(c.changedTo);
        Repeats after(player.get());
        EXPECT_TRUE(waitFor([&] { return after.poll([&] { return finish.calls > 0; }); }));
        EXPECT_EQ(after.count, c.heardAfter);
        EXPECT_FALSE(player->isPlaying());
    }
}

// A system with no thread to spare for the music's stream (a user at the process limit): the
// player is refused, said in one line however many musics ask, and the run goes on. In a child as
// another user, whose one process is the limit, when the tests run as root.
TEST_F(MusicPlayerTest, AMusicWithoutAThreadToStreamItIsRefusedWithALine) {
    const std::string file = sound("music.wav", kWav16, 1, 8000, 400);
    const std::string other = sound("other.wav", kWav16, 1, 8000, 400);
    {
        // The output is opened first: the child inherits it open.
        std::unique_ptr<VSAudioPlayer> player(VSAudioPlayer::createWithContentsOfFile(file));
        ASSERT_NE(player, nullptr);
    }
    // The file's folders, readable by that user.
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dirs.bundle().c_str(), 0755), 0);
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipes[1], 1);
        const struct rlimit one = {1, 1};
        if ((::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) || ::setrlimit(RLIMIT_NPROC, &one) != 0) {
            ::_exit(10);
        }
        VSAudioPlayer* player = VSAudioPlayer::createWithContentsOfFile(file);
        VSAudioPlayer* second = VSAudioPlayer::createWithContentsOfFile(other);
        std::fflush(stdout);
        ::_exit(player || second ? 11 : 0);
    }
    ::close(pipes[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipes[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    ::close(pipes[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_NE(said.find("music player: no thread to stream " + file), std::string::npos) << said;
    EXPECT_EQ(countIn(said, "music player: no thread to stream"), 1u) << said;
}
