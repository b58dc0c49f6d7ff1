#include "platform/chunked_text.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/threads.h"

namespace chicago {

namespace {

// The chunks held at once: one a thread being formatted, and two more
// ready to be written, so that no thread waits for a slot while the
// calling thread writes.
std::int64_t SlotsFor(unsigned threads) { return static_cast<std::int64_t>(std::max(threads, 1u)) + 2; }

}  // namespace

std::int64_t ChunkRows(std::int64_t rows, std::size_t typicalRowBytes, unsigned threads)
{
    // The chunks held at once take about an eighth of a byte a row up to
    // four million rows, where the series of a storm (8 bytes a minute)
    // leaves little room beside what the process takes anyway, and half a
    // byte a row beyond; a chunk of a longer text is handed over less often.
    const std::int64_t slots = SlotsFor(threads);
    const std::int64_t held = std::max(rows / 8, rows / 2 - 1'500'000);
    const std::int64_t bytes = std::clamp<std::int64_t>(held / slots, 4096, 1 << 20);
    return std::max<std::int64_t>(16, bytes / static_cast<std::int64_t>(std::max<std::size_t>(typicalRowBytes, 1)));
}

unsigned ThreadsForRows(std::int64_t rows) { return rows < kRowsForThreads ? 1u : UsableCpuCount(); }

namespace {

struct TChunk {
    std::int64_t index, begin, end;
};

TChunk ChunkOf(const TChunkedText& text, std::int64_t c)
{
    const std::int64_t begin = c * text.rowsPerChunk;
    return {c, begin, std::min(text.rows, begin + text.rowsPerChunk)};
}

std::unique_ptr<char[]> Buffer(const TChunkedText& text)
{
    // Left uninitialised: only the pages a chunk's text reaches are touched.
    const std::int64_t rows = std::min(text.rowsPerChunk, text.rows);
    return std::unique_ptr<char[]>(new char[static_cast<std::size_t>(rows) * text.maxRowBytes]);
}

void WriteOnOneThread(const TChunkedText& text, std::int64_t chunks, const std::function<void(std::string_view)>& write)
{
    const std::unique_ptr<char[]> buffer = Buffer(text);
    for (std::int64_t c = 0; c < chunks; ++c) {
        const TChunk chunk = ChunkOf(text, c);
        if (text.inOrder)
            text.inOrder(c, chunk.begin, chunk.end);
        const char* end = text.format(c, chunk.begin, chunk.end, buffer.get());
        write(std::string_view(buffer.get(), static_cast<std::size_t>(end - buffer.get())));
    }
}

// The chunks in flight (SlotsFor). Chunk c is formatted into slot c % slots once chunk
// c - slots has been written, and, where the text has an inOrder step, once
// that step has run for c. The calling thread writes the chunks in order,
// runs the inOrder steps and, when it has nothing else to do, formats a
// chunk itself; the workers format.
class TPipeline {
public:
    TPipeline(const TChunkedText& text, std::int64_t chunks, unsigned threads)
        : text_(text), chunks_(chunks), slots_(SlotsFor(threads))
    {
        slots_ = std::min(slots_, chunks_);
        slot_.resize(static_cast<std::size_t>(slots_));
        for (TSlot& slot : slot_)
            slot.text = Buffer(text);
        if (!text_.inOrder)
            ordered_ = chunks_;
    }

    // The calling thread's part; returns once every chunk is written or
    // raises the first fault.
    void Lead(const std::function<void(std::string_view)>& write)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (written_ < chunks_) {
            // The in-order steps go first, as far ahead as there are slots
            // to format into: each is a short pass over its rows, and the
            // chunks wait for it.
            if (orderFault_ && written_ == ordered_)
                std::rethrow_exception(orderFault_);
            if (ordered_ < std::min(chunks_, written_ + slots_) && !orderFault_) {
                const TChunk chunk = ChunkOf(text_, ordered_);
                lock.unlock();
                std::exception_ptr fault;
                try {
                    text_.inOrder(chunk.index, chunk.begin, chunk.end);
                } catch (...) {
                    fault = std::current_exception();
                }
                lock.lock();
                if (fault)
                    orderFault_ = fault;
                else
                    ++ordered_;
                WakeWorkers();
                continue;
            }
            TSlot& next = SlotOf(written_);
            if (next.ready) {
                if (next.fault)
                    std::rethrow_exception(next.fault);
                const std::string_view bytes(next.text.get(), next.size);
                lock.unlock();
                write(bytes);
                lock.lock();
                next.ready = false;
                ++written_;
                WakeWorkers();
                continue;
            }
            if (Claimable()) {
                FormatNext(lock);
                continue;
            }
            leaderWaits_ = true;
            ready_.wait(lock);
            leaderWaits_ = false;
        }
    }

    // A worker's part: formats chunks until none is left or Stop().
    void Work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_ && claimed_ < chunks_) {
            if (Claimable()) {
                FormatNext(lock);
                continue;
            }
            ++idle_;
            work_.wait(lock, [&] { return stop_ || claimed_ >= chunks_ || calls_ > 0; });
            --idle_;
            if (calls_ > 0)
                --calls_;
        }
    }

    void Stop()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        work_.notify_all();
    }

private:
    struct TSlot {
        std::unique_ptr<char[]> text;
        std::size_t size = 0;
        bool ready = false;
        std::exception_ptr fault;
    };

    TSlot& SlotOf(std::int64_t c) { return slot_[static_cast<std::size_t>(c % slots_)]; }

    std::int64_t ClaimableCount() const { return std::min({chunks_, written_ + slots_, ordered_}) - claimed_; }
    bool Claimable() const { return ClaimableCount() > 0; }

    // The calling thread, waiting for the next chunk to write, is woken
    // once a run of chunks from it is ready, a quarter of the slots, or
    // every chunk it can still get: waking it for each one would cost more
    // than writing it.
    bool LeaderHasEnough() const
    {
        std::int64_t run = 0;
        while (written_ + run < claimed_ && slot_[static_cast<std::size_t>((written_ + run) % slots_)].ready)
            ++run;
        const std::int64_t last = orderFault_ ? ordered_ : chunks_;
        return run >= std::max<std::int64_t>(1, slots_ / 4) || (run > 0 && written_ + run >= last);
    }

    // Waking a thread costs more than formatting a small chunk. Idle
    // workers are woken once half the slots wait for them, and only as many
    // as have a quarter of the slots each to take: a worker takes chunks
    // until none is left before it waits again. Until then the busy ones,
    // and the calling thread, which formats whatever it can before it
    // waits, take the chunks. Where the text goes no faster than it is
    // written, most workers sleep throughout instead of being woken for a
    // chunk each.
    void WakeWorkers()
    {
        const std::int64_t claimable = ClaimableCount();
        if (idle_ <= calls_ || claimable < std::max<std::int64_t>(1, slots_ / 2))
            return;
        const std::int64_t each = std::max<std::int64_t>(1, slots_ / 4);
        const std::int64_t awake = busy_ + calls_;
        const std::int64_t wanted =
            std::min<std::int64_t>(idle_ - calls_, (claimable + each - 1) / each - awake);
        for (std::int64_t k = 0; k < wanted; ++k) {
            ++calls_;
            work_.notify_one();
        }
    }

    // Claims the next chunk and formats it outside the lock.
    void FormatNext(std::unique_lock<std::mutex>& lock)
    {
        const TChunk chunk = ChunkOf(text_, claimed_++);
        TSlot& slot = SlotOf(chunk.index);
        ++busy_;
        lock.unlock();
        std::size_t size = 0;
        std::exception_ptr fault;
        try {
            size = static_cast<std::size_t>(text_.format(chunk.index, chunk.begin, chunk.end, slot.text.get()) -
                                            slot.text.get());
        } catch (...) {
            fault = std::current_exception();
        }
        lock.lock();
        --busy_;
        slot.size = size;
        slot.fault = fault;
        slot.ready = true;
        if (leaderWaits_ && LeaderHasEnough())
            ready_.notify_one();
    }

    const TChunkedText& text_;
    const std::int64_t chunks_;
    std::int64_t slots_;
    std::vector<TSlot> slot_;

    std::mutex mutex_;
    std::condition_variable work_;   // a chunk may have become claimable, or Stop()
    std::condition_variable ready_;  // the next chunk to write is ready
    std::int64_t claimed_ = 0;       // chunks handed to a thread to format
    std::int64_t ordered_ = 0;       // chunks whose inOrder step has run
    std::int64_t written_ = 0;
    int idle_ = 0;                   // workers waiting for a chunk
    int calls_ = 0;                  // of them, woken and yet to run
    int busy_ = 0;                   // threads formatting a chunk
    bool leaderWaits_ = false;       // the calling thread waits for a chunk to write
    std::exception_ptr orderFault_;  // of the inOrder step of chunk ordered_
    bool stop_ = false;
};

}  // namespace

void WriteInChunks(const TChunkedText& text, unsigned threads, const std::function<void(std::string_view)>& write)
{
    if (text.rows <= 0)
        return;
    const std::int64_t chunks = (text.rows + text.rowsPerChunk - 1) / text.rowsPerChunk;
    threads = static_cast<unsigned>(std::clamp<std::int64_t>(threads, 1, chunks));
    if (threads == 1) {
        WriteOnOneThread(text, chunks, write);
        return;
    }
    TPipeline pipeline(text, chunks, threads);
    TWorkerThreads workers(threads, [&](unsigned) { pipeline.Work(); });
    try {
        pipeline.Lead(write);
    } catch (...) {
        pipeline.Stop();
        workers.Join();
        throw;
    }
    pipeline.Stop();
    workers.Join();
}

}  // namespace chicago
