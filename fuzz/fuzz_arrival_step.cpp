// Feeds the arrival step a random byte stream cut into random arrivals at random times, with
// looks at the clock (settle) in between, and compares what it hands over with a model of the
// arrival rules written from scratch:
// - arrivals less than runGapMs apart belong to one run;
// - a run that is exactly one arrival of one byte is the acknowledgement when that byte is 00
//   and is dropped otherwise; every other run is learned data, in order;
// - after each event the data handed over is exactly that of the runs so far that are not a
//   single byte (so no piece of data waits longer than needed, and no lone byte gets in);
// - the acknowledgement comes at the first event at least runGapMs after its byte, and at no
//   other, and decisionDue says when a lone byte will be decided;
// - emptying the receive box discards a lone byte still waiting (its run may go on, without
//   it) and decides one whose wait is over as a look at the clock does.

#include "link/arrival_step.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using lumetra::ArrivalStep;

constexpr qint64 gap = ArrivalStep::runGapMs;

struct Run
{
    qint64 lastArrivalMs = 0;
    int arrivals = 0;
    QByteArray bytes;
    bool decided = false;    // for a lone byte: its run is known to be over
    qsizetype discarded = 0; // bytes at the start that went with an emptied box

    bool isLoneByte() const { return arrivals == 1 && bytes.size() == 1; }
};

class Model
{
public:
    void arrive(const QByteArray &bytes, qint64 nowMs)
    {
        if (m_runs.isEmpty() || nowMs - m_runs.last().lastArrivalMs >= gap)
            m_runs.append(Run{});
        Run &run = m_runs.last();
        run.lastArrivalMs = nowMs;
        ++run.arrivals;
        run.bytes += bytes;
    }

    // Decides a lone byte whose run is over by nowMs; true when that is the acknowledgement.
    bool acknowledgesAt(qint64 nowMs, bool arriving)
    {
        // An arrival a full gap after the last one has opened a run of its own, so the run to
        // decide is the one before it.
        const qsizetype index = m_runs.size() - (arriving ? 2 : 1);
        if (index < 0)
            return false;
        Run &run = m_runs[index];
        if (!run.isLoneByte() || run.decided || nowMs - run.lastArrivalMs < gap)
            return false;
        run.decided = true;
        return run.bytes[0] == '\0';
    }

    // The receive box emptied at nowMs; true when that decided the acknowledgement.
    bool emptyAt(qint64 nowMs)
    {
        if (acknowledgesAt(nowMs, false))
            return true;
        if (!m_runs.isEmpty() && m_runs.last().isLoneByte() && !m_runs.last().decided) {
            m_runs.last().decided = true;
            m_runs.last().discarded = 1;
        }
        return false;
    }

    QByteArray data() const
    {
        QByteArray kept;
        for (const Run &run : m_runs) {
            if (!run.isLoneByte())
                kept += run.bytes.sliced(run.discarded);
        }
        return kept;
    }

    // When a lone byte that waits is decided: one gap after it came.
    std::optional<qint64> decisionDue() const
    {
        if (m_runs.isEmpty() || !m_runs.last().isLoneByte() || m_runs.last().decided)
            return std::nullopt;
        return m_runs.last().lastArrivalMs + gap;
    }

private:
    QList<Run> m_runs;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    ArrivalStep step;
    Model model;
    QByteArray handedOver;
    qint64 now = 0;

    while (input.remaining_bytes() > 0) {
        // Steps of the clock around the gap, now and then a long silence.
        const uint8_t pace = input.ConsumeIntegral<uint8_t>();
        now += (pace & 0x80) ? (pace & 0x7F) * 7 : (pace & 0x3F);
        const uint8_t kind = input.ConsumeIntegral<uint8_t>();

        ArrivalStep::Outcome outcome;
        bool acknowledged = false;
        if (kind < 48) {
            outcome = step.settle(now);
            acknowledged = model.acknowledgesAt(now, false);
        } else if (kind < 64) {
            outcome = step.discardWaiting(now);
            acknowledged = model.emptyAt(now);
        } else {
            // Mostly single bytes and short pieces; sometimes a longer one.
            const size_t length = kind < 160 ? 1 : kind < 240 ? (kind & 3) + 2 : kind;
            const std::string piece = input.ConsumeBytesAsString(length);
            if (piece.empty())
                break;
            const QByteArray bytes(piece.data(), static_cast<qsizetype>(piece.size()));
            model.arrive(bytes, now);
            outcome = step.arrive(bytes, now);
            acknowledged = model.acknowledgesAt(now, true);
        }
        handedOver += outcome.data;

        if (outcome.acknowledged != acknowledged)
            std::abort();
        if (handedOver != model.data())
            std::abort();

        if (step.decisionDue() != model.decisionDue())
            std::abort();
    }

    // A look long after the end decides whatever still waits.
    const ArrivalStep::Outcome last = step.settle(now + 10 * gap);
    handedOver += last.data;
    if (last.acknowledged != model.acknowledgesAt(now + 10 * gap, false))
        std::abort();
    if (handedOver != model.data() || step.decisionDue())
        std::abort();
    return 0;
}
