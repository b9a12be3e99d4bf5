// Synthesises the hit sound "yippee.wav": two quick rising chirps, like a short cheer, as 16-bit
// mono PCM at 22,050 Hz. Written at build time so the repository holds no binary sound file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;

void put16(std::ofstream& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A tone gliding from `from` to `to` Hz with a soft attack and decay, plus a quiet octave.
void chirp(std::vector<double>& samples, double seconds, double from, double to) {
    const int count = static_cast<int>(seconds * kRate);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        const double frequency = from + (to - from) * t * t;
        phase += 2 * std::numbers::pi * frequency / kRate;
        const double envelope = std::min(1.0, t * 20) * std::pow(1 - t, 1.5);
        samples.push_back(envelope * (0.8 * std::sin(phase) + 0.2 * std::sin(2 * phase)));
    }
}

void silence(std::vector<double>& samples, double seconds) {
    samples.insert(samples.end(), static_cast<std::size_t>(seconds * kRate), 0.0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-wav OUTPUT.wav\n");
        return 2;
    }
    std::vector<double> samples;
    chirp(samples, 0.16, 520, 880);
    silence(samples, 0.04);
    chirp(samples, 0.38, 660, 1320);

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "make-wav: cannot write %s\n", argv[1]);
        return 1;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);        // size of the format chunk
    put16(out, 1);         // PCM
    put16(out, 1);         // mono
    put32(out, kRate);     // sample rate
    put32(out, kRate * 2); // bytes per second
    put16(out, 2);         // bytes per frame
    put16(out, 16);        // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (double s : samples) {
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 0.7 * 32767))));
    }
    return out.good() ? 0 : 1;
}
