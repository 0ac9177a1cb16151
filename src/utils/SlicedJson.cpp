#include "SlicedJson.h"

#include "json_slice_reader.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {
// A turn of the event loop parses for this long at most (a little over, a
// slice is finished), so no turn holds the window noticeably.
constexpr qint64 turnNs = 12'000'000;
constexpr std::size_t sliceBytes = 128 * 1024;

struct Job
{
    explicit Job(const QByteArray &body) : reader(body) {}
    vessax::JsonSliceReader reader;
    QPointer<const QObject> context;
    SlicedJson::Done done;
};

void runTurn(const std::shared_ptr<Job> &job)
{
    if (!job->context)
        return;
    QElapsedTimer clock;
    clock.start();
    try {
        while (!job->reader.step(sliceBytes)) {
            if (clock.nsecsElapsed() >= turnNs) {
                QTimer::singleShot(0, job->context.data(), [job] { runTurn(job); });
                return;
            }
        }
    } catch (const vessa::FormatException &) {
        job->done(std::nullopt);
        return;
    }
    job->done(job->reader.take());
}
} // namespace

void SlicedJson::parse(const QByteArray &body, const QObject *context, Done done)
{
    auto job = std::make_shared<Job>(body);
    job->context = context;
    job->done = std::move(done);
    runTurn(job);
}
