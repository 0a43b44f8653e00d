// Writes binary documents for the tests: object and attribute descriptions, a node tree laid out
// breadth first (each node's children consecutive), and a string pool without duplicates.
#ifndef VEXA_TESTS_JSON_DOCBUILDER_H
#define VEXA_TESTS_JSON_DOCBUILDER_H

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "VXFileBytes.h"

namespace doc {

/** A node as the tests describe it; the four kinds follow from the two indices. */
struct Node {
    int object = -1;
    int attrib = -1;
    int looseType = 0;     // type of a node with an attribute index alone
    std::string name;      // name of a node with an attribute index alone
    std::string value;
    std::vector<Node> children;
};

/** A member of described object `object`, attribute `attrib`. */
inline Node member(int object, int attrib, std::string value, std::vector<Node> children = {}) {
    Node n;
    n.object = object;
    n.attrib = attrib;
    n.value = std::move(value);
    n.children = std::move(children);
    return n;
}

inline Node object(int object, std::vector<Node> children, std::string value = "") {
    Node n;
    n.object = object;
    n.value = std::move(value);
    n.children = std::move(children);
    return n;
}

/** A member or element carrying its own type and name. */
inline Node loose(std::string name, int type, std::string value) {
    Node n;
    n.attrib = 0;
    n.name = std::move(name);
    n.looseType = type;
    n.value = std::move(value);
    return n;
}

inline Node array(std::vector<Node> children, std::string value = "") {
    Node n;
    n.value = std::move(value);
    n.children = std::move(children);
    return n;
}

struct ObjectDesc {
    std::string className;
    std::vector<std::pair<std::string, int>> attribs;  // name, JSON type
};

inline void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

inline uint32_t get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

inline void append32(std::string& s, uint32_t v) {
    s.append(4, '\0');
    put32(s, s.size() - 4, v);
}

/** Where the tables of a body start. */
struct Layout {
    uint32_t attribs = 0, nodes = 0, strings = 0;
};

class Builder {
public:
    std::vector<ObjectDesc> objects;

    /** The body: object descriptions, attribute descriptions, nodes, string pool. */
    std::string body(const Node& root, Layout* layout = nullptr) {
        strings_.clear();
        pool_.clear();
        std::string objs, attribs;
        for (const ObjectDesc& d : objects) {
            objs.append(4, '\0');
            append32(objs, str(d.className));
            append32(objs, static_cast<uint32_t>(attribs.size()));
            for (const auto& a : d.attribs) {
                attribs += static_cast<char>('N' + a.second);
                attribs.append(3, '\0');
                append32(attribs, str(a.first));
            }
        }
        std::string nodes;
        std::deque<std::pair<const Node*, size_t>> queue{{&root, 0}};
        size_t slots = 1;
        nodes.resize(16);
        while (!queue.empty()) {
            const Node* n = queue.front().first;
            const size_t at = queue.front().second * 16;
            queue.pop_front();
            nodes[at] = static_cast<char>(n->object & 0xff);
            nodes[at + 1] = static_cast<char>((n->object >> 8) & 0xff);
            nodes[at + 2] = static_cast<char>(n->attrib & 0xff);
            nodes[at + 3] = static_cast<char>((n->attrib >> 8) & 0xff);
            put32(nodes, at + 8, str(n->value));
            if (n->object < 0 && n->attrib >= 0) {
                nodes[at + 4] = static_cast<char>(n->looseType);
                put32(nodes, at + 12, str(n->name));
                continue;
            }
            nodes[at + 4] = static_cast<char>(n->children.size());
            put32(nodes, at + 12, static_cast<uint32_t>(slots * 16));
            for (const Node& c : n->children) queue.push_back({&c, slots++});
            nodes.resize(slots * 16);
        }
        Layout l;
        l.attribs = static_cast<uint32_t>(objs.size());
        l.nodes = l.attribs + static_cast<uint32_t>(attribs.size());
        l.strings = l.nodes + static_cast<uint32_t>(nodes.size());
        if (layout) *layout = l;
        return objs + attribs + nodes + pool_;
    }

    /** A whole file around `body`, stored or zlib-compressed. */
    static std::string file(const std::string& body, const Layout& l, bool compress) {
        std::string header(88, '\0');
        header.replace(0, 6, "vxbdoc");
        header.replace(32, 7, "1.0.0.0");
        put32(header, 64, static_cast<uint32_t>(body.size()));
        put32(header, 76, l.attribs);
        put32(header, 80, l.nodes);
        put32(header, 84, l.strings);
        if (!compress) return header + body;
        const std::string packed = vexa::testkit::deflateBytes(body);
        put32(header, 68, static_cast<uint32_t>(packed.size()));
        return header + packed;
    }

    std::string file(const Node& root, bool compress) {
        Layout l;
        const std::string b = body(root, &l);
        return file(b, l, compress);
    }

private:
    uint32_t str(const std::string& s) {
        auto it = strings_.find(s);
        if (it != strings_.end()) return it->second;
        const uint32_t at = static_cast<uint32_t>(pool_.size());
        pool_ += s;
        pool_ += '\0';
        strings_[s] = at;
        return at;
    }

    std::map<std::string, uint32_t> strings_;
    std::string pool_;
};

}  // namespace doc

#endif  // VEXA_TESTS_JSON_DOCBUILDER_H
