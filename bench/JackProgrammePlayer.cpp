// A JACK client that plays programme-like material into two output ports until it is
// stopped: coloured noise, a tone and their levels changing every 200 to 450 ms, with a
// kick every 500 ms and a hi-hat tick every 125 ms. The window CPU script plays it into
// the standalone app, whose panes would be flattered by a steady tone.
//
// Usage: prismet_bench_jack_programme [CLIENT-NAME]   (ports: out_1, out_2)

#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace
{
    std::atomic<bool> running { true };

    struct Programme
    {
        double sampleRate = 48000.0;
        std::uint32_t seed = 12345;
        long long n = 0, segmentEnd = 0;
        double tonePhase = 0.0, toneHz = 440.0, toneLevel = 0.1, noiseLevel = 0.1, noiseColour = 0.1;
        float lowL = 0.0f, lowR = 0.0f, hat = 0.0f, lastHat = 0.0f;

        float random() noexcept   // -1 ... 1
        {
            seed = seed * 1664525u + 1013904223u;
            return (float) ((double) (seed >> 8) / 8388608.0 - 1.0);
        }

        void nextSegment() noexcept
        {
            segmentEnd = n + (long long) ((0.2 + 0.125 * (random() + 1.0)) * sampleRate);
            toneHz = 80.0 * std::pow (2.0, 3.0 * (random() + 1.0));   // 80 Hz ... 5 kHz
            toneLevel = 0.02 + 0.1 * (random() + 1.0);
            noiseLevel = 0.05 + 0.15 * (random() + 1.0);
            noiseColour = 0.02 + 0.2 * (random() + 1.0);
        }

        void render (float* left, float* right, int count) noexcept
        {
            for (int i = 0; i < count; ++i, ++n)
            {
                if (n >= segmentEnd)
                    nextSegment();

                const double t = (double) n / sampleRate;
                const auto colour = (float) noiseColour;
                lowL += colour * (random() - lowL);
                lowR += colour * (random() - lowR);

                const double sinceKick = std::fmod (t, 0.5);
                const float kick = (float) (0.6 * std::exp (-sinceKick * 18.0) * std::sin (2.0 * M_PI * (50.0 + 60.0 * std::exp (-sinceKick * 30.0)) * sinceKick));
                const double sinceHat = std::fmod (t, 0.125);
                const float noise = random();
                hat = noise - lastHat;   // a first difference: the noise's top end
                lastHat = noise;
                const float hats = (float) (0.15 * std::exp (-sinceHat * 120.0)) * hat;

                tonePhase += 2.0 * M_PI * toneHz / sampleRate;
                if (tonePhase > 2.0 * M_PI)
                    tonePhase -= 2.0 * M_PI;

                const auto tone = (float) (toneLevel * std::sin (tonePhase));
                left[i] = 0.5f * ((float) noiseLevel * lowL * 3.0f + tone + kick + hats);
                right[i] = 0.5f * ((float) noiseLevel * lowR * 3.0f + 0.9f * tone + kick + 0.8f * hats);
            }
        }
    };

    Programme programme;
    jack_port_t* ports[2] {};

    int process (jack_nframes_t frames, void*)
    {
        auto* left = static_cast<float*> (jack_port_get_buffer (ports[0], frames));
        auto* right = static_cast<float*> (jack_port_get_buffer (ports[1], frames));
        programme.render (left, right, (int) frames);
        return 0;
    }
}

int main (int argc, char** argv)
{
    const char* name = argc > 1 ? argv[1] : "prismet_programme";
    jack_client_t* client = jack_client_open (name, JackNoStartServer, nullptr);

    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server\n");
        return 1;
    }

    programme.sampleRate = (double) jack_get_sample_rate (client);
    ports[0] = jack_port_register (client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    ports[1] = jack_port_register (client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback (client, process, nullptr);

    if (ports[0] == nullptr || ports[1] == nullptr || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "the client could not start\n");
        return 1;
    }

    std::signal (SIGTERM, [] (int) { running = false; });
    std::signal (SIGINT, [] (int) { running = false; });

    while (running)
        usleep (100000);

    jack_client_close (client);
    return 0;
}
