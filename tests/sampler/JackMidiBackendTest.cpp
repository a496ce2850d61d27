// The program's JACK MIDI clients: their connections when a patchbay got there first, and the
// name they leave to the sound output (the test script starts a dummy JACK server; without
// one these tests skip).
#include "sampler/JackMidiBackend.h"
#include "sampler/JackConnection.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <string>

namespace sw {
namespace {

    // A client with one MIDI port each way, as a patchbay sees any program's ports.
    class PortPair : public ::testing::Test {
    protected:
        jack_client_t* client = nullptr;
        std::string out, in;

        void SetUp() override
        {
            if (!JackMidiBackend::serverRunning())
                GTEST_SKIP() << "no JACK server";
            client = jack_client_open("connection-test", JackNoStartServer, nullptr);
            ASSERT_TRUE(client);
            jack_port_t* source
                = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
            jack_port_t* destination
                = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
            ASSERT_TRUE(source && destination);
            ASSERT_EQ(jack_activate(client), 0);
            out = jack_port_name(source);
            in = jack_port_name(destination);
        }
        void TearDown() override
        {
            if (client)
                jack_client_close(client);
        }
        bool connected() const
        {
            return jack_port_connected_to(jack_port_by_name(client, out.c_str()), in.c_str()) != 0;
        }
    };

    TEST_F(PortPair, AConnectionMadeByAnotherClientFirstCountsAsMade)
    {
        ASSERT_EQ(jack_connect(client, out.c_str(), in.c_str()), 0);
        EXPECT_TRUE(connectJackPorts(client, out.c_str(), in.c_str()));
        EXPECT_TRUE(connected());
    }

    TEST_F(PortPair, NewAndImpossibleConnections)
    {
        EXPECT_TRUE(connectJackPorts(client, out.c_str(), in.c_str()));
        EXPECT_TRUE(connected());
        EXPECT_FALSE(connectJackPorts(client, out.c_str(), "no-such-client:in"));
        EXPECT_FALSE(connectJackPorts(client, in.c_str(), out.c_str()));
    }

    TEST(JackMidiNames, ListingPortsLeavesTheProgramsNameFree)
    {
        if (!JackMidiBackend::serverRunning())
            GTEST_SKIP() << "no JACK server";
        JackMidiBackend backend;
        backend.inputNames();
        backend.outputNames();
        jack_client_t* output = jack_client_open(
            "Slicewright", JackOptions(JackNoStartServer | JackUseExactName), nullptr);
        EXPECT_TRUE(output) << "the name is taken";
        if (output)
            jack_client_close(output);
    }

} // namespace
} // namespace sw
