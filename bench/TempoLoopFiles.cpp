// Writes the tempo tests' loops as WAV files into a folder, with a list of each file's
// tempo and bars, so that the program and outside tempo tools can be measured on the same
// loops (scripts/measure-tempo.sh).
#include "support/TempoLoops.h"
#include "support/WaveBuilder.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: tempo_loop_files DIR\n";
        return 2;
    }
    const std::string dir = argv[1];
    std::ofstream list(dir + "/loops.tsv");
    for (const double bpm : { 70.0, 84.0, 96.5, 110.0, 126.0, 140.0, 163.0, 180.0 }) {
        for (const int bars : { 1, 2, 4 }) {
            for (const bool swing : { false, true }) {
                for (const bool pickup : { false, true }) {
                    for (const std::uint16_t channels : { 1, 2 }) {
                        const sw::test::TempoLoopSpec spec { .bpm = bpm,
                            .bars = bars,
                            .swing = swing,
                            .pickup = pickup,
                            .channels = channels };
                        const std::string name = spec.name() + ".wav";
                        sw::test::WavSpec wav;
                        wav.channels = channels;
                        wav.samples = sw::test::makeTempoLoop(spec).samples;
                        sw::test::writeBytes(dir + "/" + name, sw::test::buildWav(wav));
                        list << name << '\t' << bpm << '\t' << bars << '\n';
                    }
                }
            }
        }
    }
    return list ? 0 : 1;
}
