#include "support/VXJsonReader.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/VXCommon.h"

NS_VX_BEGIN

namespace {

std::atomic<size_t> s_budget{VXJsonReader::kBudgetBytes};
std::atomic<VXJsonReader::Reallocate> s_reallocate{nullptr};

// What one parse may still take, and why it ended when it ran out.
struct Budget {
    explicit Budget(size_t bytes) : left(bytes) {}
    size_t left;
    bool overBudget = false;
    bool noMemory = false;
};

// Thrown by the stacks' allocator instead of handing RapidJSON a null block, which its stacks would
// write through; caught around the parse alone.
struct OutOfMemory {};

// The allocator of the reader's stack and of the stack the values are built on. Throwing from it
// is safe: a RapidJSON stack assigns the block Realloc returns, so it keeps its old one when
// Realloc throws, and the reader and the document clear their stacks on the way out.
class BudgetAllocator {
public:
    static const bool kNeedFree = true;
    BudgetAllocator() = default;
    explicit BudgetAllocator(Budget* budget) : m_budget(budget) {}

    void* Malloc(size_t size) { return size ? Realloc(nullptr, 0, size) : nullptr; }
    void* Realloc(void* block, size_t oldSize, size_t newSize) {
        if (newSize == 0) {
            Free(block);
            if (m_budget) m_budget->left += oldSize;
            return nullptr;
        }
        const size_t growth = newSize > oldSize ? newSize - oldSize : 0;
        if (m_budget && growth > m_budget->left) {
            m_budget->overBudget = true;
            throw OutOfMemory();
        }
        const VXJsonReader::Reallocate reallocate = s_reallocate.load();
        void* moved = reallocate ? reallocate(block, newSize) : std::realloc(block, newSize);
        if (!moved && newSize < oldSize) return block;  // a stack that shrinks may keep its block
        if (!moved) {
            if (m_budget) m_budget->noMemory = true;
            throw OutOfMemory();
        }
        if (m_budget) m_budget->left = m_budget->left - growth + (oldSize > newSize ? oldSize - newSize : 0);
        return moved;
    }
    static void Free(void* block) { std::free(block); }

private:
    Budget* m_budget = nullptr;
};

typedef rapidjson::MemoryPoolAllocator<> Pool;
// The values are built on a stack of the budget's and land in the pool of a plain document: a
// document whose values are the plain ones, but whose stack is the budget's.
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, Pool, BudgetAllocator> Builder;

// What a text's values will take, read off its bytes before the parse, as RapidJSON lays them
// out: a container with values takes a slot for each (16 bytes an element, 32 a member with its
// name), which are one more than its commas; an empty one takes none; each string too long to
// live in its value takes its length and a NUL, rounded up to 8 (escapes only shorten it); and
// the stack the values are built on holds, at most, the values of the containers still open (the
// next one of each counted as it opens). Both are upper bounds for a text that parses; for any
// other, the parse ends before it needs more (see Events).
struct Needs {
    size_t values = 64;
    size_t stack = 64;
};

Needs measure(const char* text, size_t length) {
    const size_t kSlot = sizeof(rapidjson::Value);
    const size_t kInline = sizeof(rapidjson::Value) - 3;  // the longest string a value holds itself
    const size_t kTracked = VXJsonReader::kMaxDepth + 1;  // a parse ends at the first one deeper
    struct Open {
        size_t commas;
        size_t perValue;  // slots: 1 an element, 2 a member
        bool filled;      // holds a value: anything but blanks before its end
    };
    std::vector<Open> opened(kTracked);
    Needs needs;
    size_t depth = 0, open = 0, most = 0;
    const auto fill = [&] {
        if (depth > 0 && depth <= kTracked) opened[depth - 1].filled = true;
    };
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '"') {
            fill();
            size_t bytes = 0;
            for (++i; i < length && text[i] != '"'; ++i, ++bytes) {
                if (text[i] == '\\') ++i, ++bytes;
            }
            if (bytes > kInline) needs.values += RAPIDJSON_ALIGN(bytes + 1);
        } else if (c == '[' || c == '{') {
            fill();
            if (depth < kTracked) {
                opened[depth] = {0, c == '{' ? 2u : 1u, false};
                open += opened[depth].perValue;
                most = std::max(most, open);
            }
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
            if (depth < kTracked) {
                const Open& closed = opened[depth];
                const size_t slots = (closed.commas + 1) * closed.perValue;
                if (closed.filled) needs.values += slots * kSlot;
                open -= slots;
            }
        } else {
            fill();
            if (c == ',' && depth > 0 && depth <= kTracked) {
                ++opened[depth - 1].commas;
                open += opened[depth - 1].perValue;
                most = std::max(most, open);
            }
        }
    }
    needs.stack += (most + 1) * kSlot;
    return needs;
}

// Hands the reader's events on to the builder, ending the parse at the first container nested past
// the bound, and at the first value the pool has no room left for. The pool has one block, made
// before the parse; RapidJSON asks its own allocator for another when one is full and writes
// through the null it may get, so nothing is asked of the pool that does not fit.
class Events {
public:
    Events(Builder& builder, Pool& pool) : m_builder(builder), m_pool(pool) {}

    bool tooDeep() const { return m_tooDeep; }
    bool noRoom() const { return m_noRoom; }

    bool Null() { return m_builder.Null(); }
    bool Bool(bool b) { return m_builder.Bool(b); }
    bool Int(int i) { return m_builder.Int(i); }
    bool Uint(unsigned u) { return m_builder.Uint(u); }
    bool Int64(int64_t i) { return m_builder.Int64(i); }
    bool Uint64(uint64_t u) { return m_builder.Uint64(u); }
    bool Double(double d) { return m_builder.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return room(copy ? text(n) : 0) && m_builder.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return room(copy ? text(n) : 0) && m_builder.String(s, n, copy);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return room(copy ? text(n) : 0) && m_builder.Key(s, n, copy); }
    bool StartObject() { return enter() && m_builder.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --m_depth;
        return room(members * sizeof(rapidjson::Value::Member)) && m_builder.EndObject(members);
    }
    bool StartArray() { return enter() && m_builder.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --m_depth;
        return room(elements * sizeof(rapidjson::Value)) && m_builder.EndArray(elements);
    }

private:
    // A copied string's block (short ones live in their value and take none).
    static size_t text(rapidjson::SizeType length) { return RAPIDJSON_ALIGN(static_cast<size_t>(length) + 1); }

    bool room(size_t bytes) {
        if (bytes == 0 || m_pool.Capacity() - m_pool.Size() >= bytes) return true;
        m_noRoom = true;
        return false;
    }

    bool enter() {
        if (++m_depth <= VXJsonReader::kMaxDepth) return true;
        m_tooDeep = true;
        return false;
    }

    Builder& m_builder;
    Pool& m_pool;
    unsigned m_depth = 0;
    bool m_tooDeep = false;
    bool m_noRoom = false;
};

// "84 MiB", "640 KiB": a size for a line.
std::string sizeText(size_t bytes) {
    const bool mebibytes = bytes >= (1u << 20) && bytes % (1u << 20) == 0;
    const size_t unit = mebibytes ? 1u << 20 : 1u << 10;
    return std::to_string((bytes + unit - 1) / unit) + (mebibytes ? " MiB" : " KiB");
}

}  // namespace

void VXJsonReader::setBudget(size_t bytes) { s_budget = bytes; }

void VXJsonReader::setReallocate(Reallocate reallocate) { s_reallocate = reallocate; }

bool VXJsonReader::parse(rapidjson::Document* doc, const char* bytes, size_t length, const std::string& source) {
    doc->SetNull();
    if (!bytes) length = 0;
    const size_t limit = s_budget.load();
    Budget budget(limit);

    // The values' pool: one block of the most they can take, asked for (and charged, with the
    // stack they are built on) before the reader starts. The document made here owns the pool; it
    // is made over with that block size in its own place, where the document finds it.
    const Needs needs = measure(bytes, length);
    if (needs.values + needs.stack > budget.left) {
        VXLog("%s: not read: %zu bytes of JSON would take %s, more than the %s a parse may take", source.c_str(),
              length, sizeText(needs.values + needs.stack).c_str(), sizeText(limit).c_str());
        return false;
    }
    budget.left -= needs.values;
    rapidjson::Document made;
    Pool& pool = made.GetAllocator();
    pool.~Pool();
    new (&pool) Pool(needs.values + RAPIDJSON_ALIGN(1));
    if (!pool.Malloc(1)) {
        VXLog("%s: not read: no memory for the values of %zu bytes of JSON (%s)", source.c_str(), length,
              sizeText(needs.values).c_str());
        return false;
    }

    rapidjson::MemoryStream memory(bytes ? bytes : "", length);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    BudgetAllocator stacks(&budget);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, BudgetAllocator> reader(&stacks);
    // Sized once for the most it may hold, the stack is never copied while it grows.
    Builder builder(&pool, needs.stack, &stacks);
    Events events(builder, pool);
    bool parsed = false;
    try {
        auto generate = [&](Builder&) {
            parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, events).IsError();
            return parsed;
        };
        builder.Populate(generate);
    } catch (const OutOfMemory&) {
        parsed = false;
    }
    if (parsed) {
        static_cast<rapidjson::Value&>(made) = static_cast<rapidjson::Value&>(builder);
        doc->Swap(made);
        return true;
    }
    if (budget.overBudget) {
        VXLog("%s: not read: its parse would take more than the %s a parse may take (at byte %zu of %zu)",
              source.c_str(), sizeText(limit).c_str(), memory.Tell(), length);
    } else if (budget.noMemory) {
        VXLog("%s: not read: no memory left for its parse (at byte %zu of %zu)", source.c_str(), memory.Tell(), length);
    } else if (events.tooDeep()) {
        VXLog("%s: not read: JSON nested deeper than %u levels (at byte %zu)", source.c_str(), kMaxDepth,
              reader.GetErrorOffset());
    } else if (events.noRoom()) {
        VXLog("%s: not read: its values outgrew their block (at byte %zu of %zu)", source.c_str(),
              reader.GetErrorOffset(), length);
    } else {
        VXLog("%s: not read: %s (at byte %zu of %zu)", source.c_str(),
              rapidjson::GetParseError_En(reader.GetParseErrorCode()), reader.GetErrorOffset(), length);
    }
    return false;
}

bool VXJsonReader::parse(rapidjson::Document* doc, const char* text, const std::string& source) {
    return parse(doc, text, text ? std::strlen(text) : 0, source);
}

NS_VX_END
