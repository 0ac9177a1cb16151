/*
 * Reads a large JSON text on several threads and gives the same value a single whole-text read
 * would give. A cheap byte scan finds the members of the top-level object and cuts each long list
 * into runs of whole elements. read then parses the remaining members on the calling thread,
 * parses each run (wrapped in brackets) on a pool of threads, and joins the runs back into one
 * list per member. Whenever the scan, any read or the joining meets something unexpected, the
 * whole text is read again by one reader.
 */
#include "ParallelJson.h"

#include "json_slice_reader.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace {
// Below this a list is read where it is: cutting it gains nothing.
constexpr qsizetype sliceBytes = qsizetype(1) << 20;

// Steps the slice reader with no byte limit until step reports true, then takes its value; any
// error is the reader's own.
vessa::BoxValue readWhole(const QByteArray &json)
{
    vessax::JsonSliceReader reader(json);
    while (!reader.step(std::numeric_limits<std::size_t>::max())) {
    }
    return reader.take();
}

// Finds where values begin and end without reading them. Each step is false
// on anything unexpected; the whole text is then read by the reader, which
// gives the error.
struct Scan
{
    const char *p;
    const char *end;

    void space()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool at(char c) const { return p < end && *p == c; }
    bool string()
    {
        if (!at('"'))
            return false;
        for (++p; p < end;) {
            // memchr jumps straight to the next quote; the backslashes just before it decide
            // whether that quote closes the string.
            const auto *quote = static_cast<const char *>(std::memchr(p, '"', std::size_t(end - p)));
            if (!quote)
                return false;
            // Escaped when an odd number of backslashes stand before it.
            const char *back = quote;
            while (back > p && back[-1] == '\\')
                --back;
            p = quote + 1;
            // Example: in "a\\" two backslashes stand before the quote, an even count, so the
            // string closes there; in "a\"b" one backslash does, so the scan goes on.
            if ((quote - back) % 2 == 0)
                return true;
        }
        return false;
    }
    // One value of any kind; a scalar runs to the next delimiter.
    bool value()
    {
        if (at('"'))
            return string();
        // Scalars are not checked, only run to a comma, a closer or white space; the reader judges
        // them later.
        if (!at('[') && !at('{')) {
            const char *start = p;
            while (p < end && *p != ',' && *p != ']' && *p != '}' && *p != ' ' && *p != '\t' && *p != '\n'
                   && *p != '\r')
                ++p;
            return p > start;
        }
        int depth = 0;
        while (p < end) {
            const char c = *p;
            if (c == '"') {
                if (!string())
                    return false;
                continue;
            }
            if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                // Opening and closing marks of either kind are counted together; the first return
                // to depth zero ends the value.
                if (--depth == 0) {
                    ++p;
                    return true;
                }
            }
            ++p;
        }
        return false;
    }
};

struct Member
{
    QByteArrayView name;  // as written, quotes included
    QByteArrayView value; // as written
    std::vector<QByteArrayView> slices; // of a long list: runs of whole elements
};

// The top-level members, or nothing when the text is not one object the
// scan can cut.
std::optional<std::vector<Member>> membersOf(const QByteArray &json)
{
    Scan s{json.constData(), json.constData() + json.size()};
    std::vector<Member> members;
    s.space();
    if (!s.at('{'))
        return std::nullopt;
    ++s.p;
    s.space();
    if (s.at('}'))
        return std::nullopt; // nothing to share out
    for (;;) {
        Member m;
        const char *name = s.p;
        if (!s.string())
            return std::nullopt;
        m.name = QByteArrayView(name, s.p - name);
        s.space();
        if (!s.at(':'))
            return std::nullopt;
        ++s.p;
        s.space();
        const char *value = s.p;
        if (!s.value())
            return std::nullopt;
        m.value = QByteArrayView(value, s.p - value);
        members.push_back(m);
        s.space();
        if (s.at(',')) {
            ++s.p;
            s.space();
            continue;
        }
        if (!s.at('}'))
            return std::nullopt;
        ++s.p;
        s.space();
        // Anything but white space after the closing brace means the text is not one object.
        if (s.p != s.end)
            return std::nullopt;
        break;
    }
    for (Member &m : members) {
        // Only lists at least twice the slice size (2 MiB here) are cut; smaller values stay with
        // the object's other members.
        if (m.value.size() < 2 * sliceBytes || m.value.front() != '[')
            continue;
        Scan e{m.value.data() + 1, m.value.data() + m.value.size() - 1};
        e.space();
        const char *run = e.p;
        while (e.p < e.end) {
            if (!e.value())
                return std::nullopt;
            const char *elementEnd = e.p;
            e.space();
            const bool last = !e.at(',');
            if (!last) {
                ++e.p;
                e.space();
            }
            // A run closes once it spans a slice size, or at the last element. Example: with
            // elements of 0.4 MiB each, a run closes after every third element, and what remains
            // forms the final slice.
            if (last || elementEnd - run >= sliceBytes) {
                // A slice keeps the commas between its own elements but not the comma after it.
                m.slices.emplace_back(run, elementEnd - run);
                run = e.p;
            }
            if (last) {
                if (e.p != e.end)
                    return std::nullopt;
                break;
            }
        }
    }
    return members;
}
} // namespace

vessa::BoxValue ParallelJson::read(const QByteArray &json, int threads)
{
    // With one thread, or a text the scan cannot cut, the text goes straight to the whole read.
    const std::optional<std::vector<Member>> members = threads > 1 ? membersOf(json) : std::nullopt;
    std::size_t sliced = 0;
    if (members)
        for (const Member &m : *members)
            sliced += m.slices.size();
    if (!members || sliced < 2)
        return readWhole(json);

    // The members not cut, with a stand-in for each list that is: names and
    // small values read by the reader itself, in their order.
    QByteArray rest("{");
    struct Job
    {
        QByteArrayView text;
        vessa::BoxValue value;
        std::exception_ptr error;
    };
    std::vector<Job> jobs;
    for (const Member &m : *members) {
        // Rebuilds the object text in member order, so the small read's entries line up with the
        // members by position.
        if (rest.size() > 1)
            rest.append(',');
        rest.append(m.name.data(), m.name.size()).append(':');
        if (m.slices.empty())
            rest.append(m.value.data(), m.value.size());
        else
            rest.append('0');
        for (const QByteArrayView &slice : m.slices)
            jobs.push_back({slice, {}, {}});
    }
    rest.append('}');

    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Each thread takes the next index from the shared counter until none is left, so each job
        // is read by exactly one thread.
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            try {
                QByteArray text;
                text.reserve(jobs[i].text.size() + 2);
                text.append('[').append(jobs[i].text.data(), jobs[i].text.size()).append(']');
                jobs[i].value = readWhole(text);
            } catch (...) {
                jobs[i].error = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    // The calling thread works too. Since sliced is at least two, jobs.size() - 1 cannot wrap.
    // Example: 4 threads and 3 jobs give 2 helpers.
    const std::size_t helping = std::min<std::size_t>(std::size_t(threads) - 1, jobs.size() - 1);
    for (std::size_t h = 0; h < helping; ++h)
        helpers.emplace_back(work);
    vessa::BoxValue small;
    std::exception_ptr smallError;
    try {
        small = readWhole(rest);
    } catch (...) {
        smallError = std::current_exception();
    }
    // Once the small members are read, the calling thread joins in on the slices before it waits
    // for the helpers.
    work();
    for (std::thread &t : helpers)
        t.join();

    // A member name given twice keeps one place: the places no longer match.
    if (smallError || !small.isMap() || small.asMap().size() != members->size())
        return readWhole(json);
    for (const Job &job : jobs)
        if (job.error || !job.value.isList())
            return readWhole(json);

    vessa::BoxMap result;
    result.reserve(members->size());
    std::size_t j = 0;
    const vessa::BoxMap &names = small.asMap();
    for (std::size_t i = 0; i < members->size(); ++i) {
        const Member &m = (*members)[i];
        // Entries are taken by position i; the size check above keeps the positions in step with
        // the members.
        const vessa::BoxMap::Entry &entry = names.entryAt(i);
        if (m.slices.empty()) {
            result.appendUnique(entry.first, entry.second);
            continue;
        }
        // Jobs stand in member order and then slice order, so j walks through them in step with
        // the cut members.
        const vessa::ListKind kind = jobs[j].value.asList().kind();
        std::size_t count = 0;
        for (std::size_t k = j; k < j + m.slices.size(); ++k) {
            if (jobs[k].value.asList().kind() != kind)
                return readWhole(json);
            count += jobs[k].value.asList().size();
        }
        vessa::BoxList list(kind);
        list.reserve(count);
        for (std::size_t k = j; k < j + m.slices.size(); ++k) {
            vessa::BoxList &part = jobs[k].value.mutableList();
            for (vessa::BoxValue &item : part.items())
                list.push_back(std::move(item));
            // Each part is reset once its items have moved into the joined list.
            jobs[k].value = vessa::BoxValue();
        }
        j += m.slices.size();
        result.appendUnique(entry.first, vessa::BoxValue(std::move(list)));
    }
    return vessa::BoxValue(std::move(result));
}
