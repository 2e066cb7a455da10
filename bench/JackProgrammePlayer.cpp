// A JACK client that plays the benchmarks' changing programme (bench::makeChangingProgramme:
// coloured noise and a tone changing every 200 to 450 ms, kicks and hi-hat ticks) into two
// output ports, looped, until it is stopped. The window CPU script plays it into the
// standalone app, whose panes would be flattered by a steady tone.
//
// Usage: prismet_bench_jack_programme [CLIENT-NAME]   (ports: out_1, out_2)

#include "BenchProgramme.h"

#include <jack/jack.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{
    std::atomic<bool> running { true };

    // Rendered before the client starts; the process callback only copies from it.
    const juce::AudioBuffer<float> programme = bench::makeChangingProgramme (30.0);
    int position = 0;
    jack_port_t* ports[2] {};

    int process (jack_nframes_t frames, void*)
    {
        float* outputs[] = { static_cast<float*> (jack_port_get_buffer (ports[0], frames)),
                             static_cast<float*> (jack_port_get_buffer (ports[1], frames)) };

        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                outputs[ch][i] = programme.getSample (ch, position);

            position = (position + 1) % programme.getNumSamples();
        }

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

    if ((double) jack_get_sample_rate (client) != bench::sampleRate)
        std::fprintf (stderr, "the server runs at %u Hz; the programme is made for %.0f Hz and plays at the server's rate\n",
                      (unsigned) jack_get_sample_rate (client), bench::sampleRate);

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
