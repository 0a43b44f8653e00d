// Accelerometer samples sent as UDP datagrams to the loopback address reach a layer on the
// main thread, in order, turned to the interface orientation; the source starts with the first
// delegate and stops with the director's accelerometer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../layers/LayersSupport.h"
#include "platform/AccelerometerDispatcher.h"
#include "platform/AccelerometerSimulation.h"
#include "platform/VXAccelerometer.h"

using namespace vexa;

namespace {

// A UDP socket bound to address:port (0 picks a free one); -1 when the bind fails.
int bindUdp(const char* address, unsigned short port, unsigned short* boundPort = nullptr) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, address, &addr.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    if (boundPort) {
        socklen_t length = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
        *boundPort = ntohs(addr.sin_port);
    }
    return fd;
}

bool portIsFree(const char* address, unsigned short port) {
    const int fd = bindUdp(address, port);
    if (fd < 0) return false;
    close(fd);
    return true;
}

class RecordingLayer : public VXLayer {
public:
    static RecordingLayer* create() {
        RecordingLayer* layer = new RecordingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void didAccelerate(VXAcceleration* sample) override { samples.push_back(*sample); }
    std::vector<VXAcceleration> samples;
};

class AccelerometerTest : public layerstest::LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        // A free port of this machine for the test, in place of the usual one.
        const int fd = bindUdp("127.0.0.1", 0, &port);
        ASSERT_GE(fd, 0);
        close(fd);
        VXConfiguration::sharedConfiguration()->setObject("vexa.accelerometer.port", VXInteger::create(port));
        AccelerometerDispatcher::setInterfaceOrientation(kVXInterfaceOrientationPortrait);

        layer = RecordingLayer::create();
        scene = VXScene::create();
        scene->addChild(layer);
        run(scene);
    }
    void TearDown() override {
        AccelerometerDispatcher::setInterfaceOrientation(kVXInterfaceOrientationLandscapeRight);
        LayersTest::TearDown();
        EXPECT_EQ(AccelerometerSimulation::existingAccelerometer(), nullptr);
    }

    void send(const std::string& text) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        ASSERT_EQ(sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr),
                  static_cast<ssize_t>(text.size()));
        close(fd);
    }

    /** Draws frames until the layer holds `count` samples (or about thirty seconds pass, a bound
     *  for a hang only: a busy machine may keep the receiving thread waiting). */
    void framesUntil(size_t count) {
        for (int i = 0; i < 6000 && layer->samples.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frame();
        }
    }

    unsigned short port = 0;
    RecordingLayer* layer = nullptr;
    VXScene* scene = nullptr;
};

TEST_F(AccelerometerTest, NoSocketUntilALayerEnablesTheAccelerometer) {
    EXPECT_EQ(AccelerometerSimulation::existingAccelerometer(), nullptr);
    director()->getAccelerometer()->setDelegate(nullptr);
    director()->getAccelerometer()->setAccelerometerInterval(0.1f);
    layer->setAccelerometerInterval(0.1);  // not enabled: nothing
    frame();
    EXPECT_EQ(AccelerometerSimulation::existingAccelerometer(), nullptr);
    EXPECT_TRUE(portIsFree("127.0.0.1", port));

    layer->setAccelerometerEnabled(true);
    AccelerometerSimulation* source = AccelerometerSimulation::existingAccelerometer();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isReceiving());
    EXPECT_EQ(source->getPort(), port);
    EXPECT_FALSE(portIsFree("127.0.0.1", port));
}

TEST_F(AccelerometerTest, DatagramsReachTheLayerInOrderTurnedToTheInterface) {
    AccelerometerDispatcher::setInterfaceOrientation(kVXInterfaceOrientationLandscapeLeft);
    layer->setAccelerometerEnabled(true);

    // Sent before the main thread looks: all of them come, in order, malformed ones dropped.
    send("0,12.5,0.1,-0.98,0.02");
    send("1,2,3");
    send("seq,13,1,2,3,more,fields");
    send("0,14, +0.5 ,abc,");
    framesUntil(3);

    ASSERT_EQ(layer->samples.size(), 3u);
    const VXAcceleration& a = layer->samples[0];
    EXPECT_DOUBLE_EQ(a.timestamp, 12.5);
    EXPECT_DOUBLE_EQ(a.x, -0.98);  // landscape left: x = y, y = -x
    EXPECT_DOUBLE_EQ(a.y, -0.1);
    EXPECT_DOUBLE_EQ(a.z, 0.02);
    EXPECT_DOUBLE_EQ(layer->samples[1].timestamp, 13);
    EXPECT_DOUBLE_EQ(layer->samples[1].x, 2);
    EXPECT_DOUBLE_EQ(layer->samples[1].y, -1);
    EXPECT_DOUBLE_EQ(layer->samples[2].timestamp, 14);
    EXPECT_DOUBLE_EQ(layer->samples[2].x, 0);  // "abc"
    EXPECT_DOUBLE_EQ(layer->samples[2].y, -0.5);
    EXPECT_DOUBLE_EQ(layer->samples[2].z, 0);  // empty

    // Without a delegate the source keeps running and the samples go to nobody.
    layer->setAccelerometerEnabled(false);
    send("0,15,1,1,1");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    frame();
    EXPECT_EQ(layer->samples.size(), 3u);
    EXPECT_NE(AccelerometerSimulation::existingAccelerometer(), nullptr);

    // A layer leaving the scene stops the delivery too.
    layer->setAccelerometerEnabled(true);
    layer->retain();
    layer->removeFromParent();
    send("0,16,1,1,1");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    frame();
    EXPECT_EQ(layer->samples.size(), 3u);
    EXPECT_EQ(AccelerometerDispatcher::sharedAccelerometerDispather()->getDelegate(), nullptr);
    layer->release();
}

TEST_F(AccelerometerTest, OrientationTable) {
    struct Case {
        int orientation;
        double x, y;
    };
    // The sample is x 0.1, y -0.98.
    const Case cases[] = {
        {kVXInterfaceOrientationPortrait, 0.1, -0.98},
        {kVXInterfaceOrientationPortraitUpsideDown, 0.98, -0.1},
        {kVXInterfaceOrientationLandscapeRight, 0.98, 0.1},
        {kVXInterfaceOrientationLandscapeLeft, -0.98, -0.1},
        {0, 0.1, -0.98},
    };
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    VXAcceleration sample;
    sample.x = 0.1;
    sample.y = -0.98;
    sample.z = 0.02;
    sample.timestamp = 12.5;
    dispatcher->didAccelerate(sample);  // no delegate: dropped
    EXPECT_TRUE(layer->samples.empty());

    layer->setAccelerometerEnabled(true);
    for (const Case& c : cases) {
        AccelerometerDispatcher::setInterfaceOrientation(c.orientation);
        layer->samples.clear();
        dispatcher->didAccelerate(sample);
        ASSERT_EQ(layer->samples.size(), 1u);
        EXPECT_DOUBLE_EQ(layer->samples[0].x, c.x) << c.orientation;
        EXPECT_DOUBLE_EQ(layer->samples[0].y, c.y) << c.orientation;
        EXPECT_DOUBLE_EQ(layer->samples[0].z, 0.02);
        EXPECT_DOUBLE_EQ(layer->samples[0].timestamp, 12.5);
    }
}

TEST_F(AccelerometerTest, SampleText) {
    struct Case {
        const char* text;
        bool ok;
        double timestamp, x, y, z;
    };
    const Case cases[] = {
        {"0,1,2,3,4", true, 1, 2, 3, 4},
        {"0,1,2,3,4,5,6", true, 1, 2, 3, 4},
        {"0,-1.5e2,.25, 7 ,x9", true, -150, 0.25, 7, 0},
        {"0,nan,inf,1e999,-0", true, 0, 0, 0, 0},
        {"0,1,2,3", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {",,,,", true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        VXAcceleration s;
        ASSERT_EQ(AccelerometerSimulation::parseSample(c.text, &s), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_DOUBLE_EQ(s.timestamp, c.timestamp) << c.text;
        EXPECT_DOUBLE_EQ(s.x, c.x) << c.text;
        EXPECT_DOUBLE_EQ(s.y, c.y) << c.text;
        EXPECT_DOUBLE_EQ(s.z, c.z) << c.text;
    }
}

TEST_F(AccelerometerTest, BindsTheLoopbackAddressUnlessToldOtherwise) {
    struct Case {
        const char* setting;  // null: the default
        bool otherLoopbackAddressFree;
    };
    // Linux routes all of 127.0.0.0/8 to the loopback device: a socket on 127.0.0.1 leaves the
    // port free on 127.0.0.2, one on every address does not.
    const Case cases[] = {{nullptr, true}, {"0.0.0.0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        if (c.setting) {
            VXConfiguration::sharedConfiguration()->setObject("vexa.accelerometer.address", VXString::create(c.setting));
        }
        director()->getAccelerometer()->setDelegate(layer);
        ASSERT_TRUE(AccelerometerSimulation::existingAccelerometer()->isReceiving());
        EXPECT_EQ(portIsFree("127.0.0.2", port), c.otherLoopbackAddressFree);
        director()->setAccelerometer(new VXAccelerometer());  // stops the source
        EXPECT_EQ(AccelerometerSimulation::existingAccelerometer(), nullptr);
        EXPECT_TRUE(portIsFree("127.0.0.1", port));
    }
}

TEST_F(AccelerometerTest, AnUnusablePortLeavesTheSourceQuiet) {
    const int taken = bindUdp("127.0.0.1", port);
    ASSERT_GE(taken, 0);
    layer->setAccelerometerEnabled(true);
    AccelerometerSimulation* source = AccelerometerSimulation::existingAccelerometer();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->isReceiving());
    EXPECT_EQ(source->getPort(), 0);
    frame();
    close(taken);

    director()->setAccelerometer(new VXAccelerometer());
    VXConfiguration::sharedConfiguration()->setObject("vexa.accelerometer.address", VXString::create("localhost"));
    director()->getAccelerometer()->setDelegate(layer);
    EXPECT_FALSE(AccelerometerSimulation::existingAccelerometer()->isReceiving());
}

TEST_F(AccelerometerTest, AFloodCostsAFrameFewSamplesAndTheLogFewLines) {
    layer->setAccelerometerEnabled(true);
    AccelerometerSimulation* source = AccelerometerSimulation::existingAccelerometer();
    ASSERT_TRUE(source->isReceiving());

    // Datagrams as fast as a socket takes them, every other one malformed, until the frames
    // below are done.
    std::atomic<bool> flooding{true};
    std::atomic<long> sent{0};
    testing::internal::CaptureStdout();
    std::thread sender([&] {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        for (long i = 1; flooding; ++i) {
            const std::string text = i % 2 ? "0," + std::to_string(i) + ",0.5,0.25,1" : "flood " + std::to_string(i);
            if (sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr) > 0) ++sent;
        }
        close(fd);
    });
    // Sixty frames at least, and as many more as a busy machine needs for the flood to pile up.
    size_t mostInAFrame = 0;
    for (int i = 0; i < 60 || (source->samplesDropped() <= 1000 && i < 10000); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the queue fills between frames
        const size_t before = source->samplesTaken();
        frame();
        mostInAFrame = std::max(mostInAFrame, source->samplesTaken() - before);
    }
    flooding = false;
    sender.join();
    const std::string floodLog = testing::internal::GetCapturedStdout();

    ASSERT_GT(source->samplesDropped(), 1000u) << "the flood never reached the source (" << sent << " sent)";
    // A frame reads what a frame needs (a sensor gives two or so), not what piled up.
    EXPECT_LE(mostInAFrame, 16u);
    EXPECT_GT(mostInAFrame, 0u);
    // Delivered in arrival order, the malformed ones left out.
    ASSERT_FALSE(layer->samples.empty());
    for (size_t i = 1; i < layer->samples.size(); ++i) {
        ASSERT_LT(layer->samples[i - 1].timestamp, layer->samples[i].timestamp) << i;
    }
    // One line of each kind for the whole flood.
    const auto lines = [](const std::string& log, const char* what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(lines(floodLog, "a sample needs five fields"), 1u) << floodLog;
    EXPECT_EQ(lines(floodLog, "keeping the latest"), 1u) << floodLog;
    EXPECT_EQ(lines(floodLog, "\n"), 2u) << floodLog;

    // The latest reading comes, however much came before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    frame();
    send("0,1e12,7,7,7");
    for (int i = 0; i < 6000 && (layer->samples.empty() || layer->samples.back().timestamp != 1e12); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
    }
    ASSERT_EQ(layer->samples.back().timestamp, 1e12);

    // Once the interval is over, what was not written is counted in one line per kind.
    testing::internal::CaptureStdout();
    clock->advance(10);
    frame();
    const std::string countLog = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines(countLog, "malformed samples: "), 1u) << countLog;
    EXPECT_EQ(lines(countLog, "samples dropped for newer ones: "), 1u) << countLog;
    EXPECT_EQ(lines(countLog, "\n"), 2u) << countLog;
}

TEST_F(AccelerometerTest, TheThreadStopsWithTheDirector) {
    layer->setAccelerometerEnabled(true);
    ASSERT_TRUE(AccelerometerSimulation::existingAccelerometer()->isReceiving());
    director()->end();
    frame();  // the purge deletes the director and its accelerometer
    EXPECT_EQ(AccelerometerSimulation::existingAccelerometer(), nullptr);
    EXPECT_TRUE(portIsFree("127.0.0.1", port));
    // The fixture's own teardown gets a fresh director.
    view = new layerstest::HeadlessView();
    view->setFrameSize(800, 480);
    director()->setOpenGLView(view);
}

}  // namespace
