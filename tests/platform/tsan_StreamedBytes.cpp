// A body's writer and its reader on two threads, built with ThreadSanitizer:
// the writer appends, outgrows its room (the bytes move), ends or drops the
// body while the reader reads, and the reader goes on reading what it holds.
// Any read of bytes the writer moved or let go is a race the sanitizer
// reports; a byte read wrong fails the check. Plain C++, so every access is
// seen (Qt is not built with the sanitizer).
#include "StreamedBytes.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
using Body = StreamedBytes<std::string>;

char byteAt(std::ptrdiff_t i)
{
    return char('a' + i % 23);
}

int failures = 0;

void check(bool ok, const char *what, int round)
{
    if (!ok) {
        std::fprintf(stderr, "round %d: %s\n", round, what);
        ++failures;
    }
}

// How the writer goes on once `announced` bytes are in.
enum class Then { End, Outgrow, Drop, StopFromAThirdThread };

struct Case
{
    const char *name;
    std::ptrdiff_t announced, total, piece;
    Then then;
};

void run(const Case &c, int round)
{
    Body body;
    body.begin(c.announced, true);
    std::ptrdiff_t read = 0;
    Body::State last = Body::State::Waiting;
    std::thread reader([&] {
        Body::View held;
        for (;;) {
            Body::View v = body.waitBeyond(read);
            if (v.data) {
                for (std::ptrdiff_t i = read; i < v.size; ++i)
                    if (v.data[i] != byteAt(i)) {
                        check(false, "a byte read wrong", round);
                        break;
                    }
                read = v.size;
                held = v;
            }
            if (v.state == Body::State::Ended || v.state == Body::State::Abandoned) {
                last = v.state;
                break;
            }
        }
        // Still the reader's after it was stopped: read all of it again.
        long sum = 0;
        for (std::ptrdiff_t i = 0; i < held.size; ++i)
            sum += held.data[i] == byteAt(i);
        check(sum == held.size, "a held byte changed", round);
        body.readerReturned();
    });
    std::thread stopper;
    std::ptrdiff_t written = 0;
    const std::ptrdiff_t upTo = c.then == Then::Outgrow ? c.total : c.announced;
    while (written < upTo) {
        written += body.append(std::min(c.piece, upTo - written), [&](char *to, std::ptrdiff_t want) {
            for (std::ptrdiff_t i = 0; i < want; ++i)
                to[i] = byteAt(written + i);
            return want;
        });
        if (c.then == Then::StopFromAThirdThread && written >= c.announced / 2 && !stopper.joinable())
            stopper = std::thread([&] { body.stopReading(); });
    }
    if (stopper.joinable())
        stopper.join(); // stopped before the end, wherever the reader was
    std::string whole;
    if (c.then == Then::Drop)
        body.abandon();
    else
        whole = body.end();
    body.waitForReader();
    reader.join();
    if (c.then != Then::Drop) {
        check(std::ptrdiff_t(whole.size()) == upTo, "the body handed over is not whole", round);
        for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(whole.size()); ++i)
            if (whole[std::size_t(i)] != byteAt(i)) {
                check(false, "the body handed over is wrong", round);
                break;
            }
    }
    if (c.then == Then::End)
        check(last == Body::State::Ended && read == c.announced, "the reader did not read to the end", round);
    else
        check(last == Body::State::Abandoned, "the reader was not stopped", round);
}
} // namespace

int main()
{
    const Case cases[] = {
        {"ends within its room", 64 * 1024, 64 * 1024, 1000, Then::End},
        {"outgrows its room and moves, twice", 4 * 1024, 40 * 1024, 700, Then::Outgrow},
        {"dropped halfway", 64 * 1024, 64 * 1024, 900, Then::Drop},
        {"stopped from a third thread", 64 * 1024, 64 * 1024, 500, Then::StopFromAThirdThread},
    };
    for (const Case &c : cases) {
        const int before = failures;
        for (int round = 0; round < 100; ++round)
            run(c, round);
        std::printf("%s: %s\n", c.name, failures == before ? "ok" : "FAILED");
    }
    return failures ? EXIT_FAILURE : EXIT_SUCCESS;
}
