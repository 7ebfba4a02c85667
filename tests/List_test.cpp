/*
 * Exercises List and ListIterator mainly through small string lists, which listOf builds and
 * valuesOf reads back from both ends, checking count and links on the way. The tests insert, take,
 * move, copy or index out of range, then compare values and, where identity matters, node
 * pointers. Helper element types track live instances or lack an equality, and RiggedList opens
 * the links so that broken chains can be made. Two things outlive a single step: the defaults
 * shared by all lists of one element type, and the instance counter, which its test resets before
 * use.
 */
#include "wadlib/List.h"

#include "wadlib/Buf.h"
#include "wadlib/ListIterator.h"
#include "wadlib/dump/BlockMap.h" // the equality of block lists

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using wadlib::Buf;
using wadlib::List;
using wadlib::ListIterator;

namespace {

using Names = std::vector<std::string>;
using StringList = List<std::string>;

// The values from the head, checked against the walk from the tail, so that a link broken
// in either direction shows.
Names valuesOf(const StringList& list) {
    Names forward;
    ListIterator fromHead(list);
    while (const auto* n = fromHead.next()) {
        forward.push_back(n->value);
    }
    Names backward;
    ListIterator fromTail(list, true);
    while (const auto* n = fromTail.next()) {
        // The walk from the tail yields c, b, a for a list a, b, c; inserting each value at the
        // front turns that back into a, b, c, so the two vectors can be compared directly.
        backward.insert(backward.begin(), n->value);
    }
    // These are EXPECT checks, not ASSERT, so after a mismatch the forward values are still
    // returned and the caller's own comparison runs too.
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.size(), list.count());
    EXPECT_TRUE(list.isConsistent());
    return forward;
}

StringList listOf(const Names& names) {
    StringList list;
    for (const std::string& s : names) {
        list.append(s);
    }
    return list;
}

// Counts live instances, so that every value a list copies is seen to be destroyed.
struct Counted {
    // Shared by all instances and never reset by the type itself, so a test has to zero it before
    // it starts counting.
    static inline int live = 0;
    int v = 0;
    Counted() { ++live; }
    Counted(int x) : v(x) { ++live; }
    Counted(const Counted& o) : v(o.v) { ++live; }
    // Assignment creates and destroys no instance, so it must leave the counter alone.
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
};

// An element type without an equality of its own, as the texture records are.
struct Plain {
    int v = 0;
};

TEST(List, PositionsAndEnds) {
    StringList list = listOf({"a", "b", "c"});
    EXPECT_EQ(valuesOf(list), (Names{"a", "b", "c"}));
    EXPECT_EQ(list.first(), "a");
    EXPECT_EQ(list.last(), "c");
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list[2], "c");
    // Comparing addresses rather than values shows that an index past the end and a negative one
    // reach the very same object.
    EXPECT_EQ(&list[3], &list[-1]) << "both outside: the one indexing default";
    EXPECT_EQ(list.indexOf(list.tailNode()), 2);
    EXPECT_EQ(list.nodeAt(1)->value, "b");
    EXPECT_EQ(list.nodeAt(3), nullptr);
    EXPECT_EQ(list.nodeAt(-1), nullptr);
    EXPECT_TRUE(list.contains(list.nodeAt(1)));
    EXPECT_FALSE(list.contains(nullptr));

    // Holds an equal value "a" in a different node, so the -1 below shows that membership goes by
    // node identity and not by value.
    StringList other = listOf({"a"});
    EXPECT_EQ(list.indexOf(other.headNode()), -1);
    EXPECT_FALSE(list.contains(other.headNode()));

    StringList empty;
    EXPECT_EQ(empty.headNode(), nullptr);
    EXPECT_EQ(empty.tailNode(), nullptr);
    EXPECT_EQ(ListIterator(empty).next(), nullptr);
    EXPECT_EQ(ListIterator(empty, true).next(), nullptr);
    EXPECT_TRUE(empty.isConsistent());
}

TEST(List, InsertionNextToEndsAndMiddle) {
    struct Case {
        const char* what;
        int ref; // position of the reference node
        bool after;
        Names expected;
    };
    const Case cases[] = {
        {"before the head", 0, false, {"x", "a", "b", "c"}},
        {"after the head", 0, true, {"a", "x", "b", "c"}},
        {"before the middle", 1, false, {"a", "x", "b", "c"}},
        {"after the middle", 1, true, {"a", "b", "x", "c"}},
        {"before the tail", 2, false, {"a", "b", "x", "c"}},
        {"after the tail", 2, true, {"a", "b", "c", "x"}},
    };
    for (const Case& c : cases) {
        StringList list = listOf({"a", "b", "c"});
        const auto* oldHead = list.headNode();
        const auto* oldTail = list.tailNode();
        EXPECT_EQ(list.insert(list.nodeAt(c.ref), "x", c.after), "x");
        EXPECT_EQ(valuesOf(list), c.expected) << c.what;
        // Both sides are booleans: the head node must be the old one exactly when "a" is still in
        // front. For "before the head" the front is "x", so the head must have changed. The next
        // line does the same for the tail and "c".
        EXPECT_EQ(list.headNode() == oldHead, c.expected.front() == "a") << c.what;
        EXPECT_EQ(list.tailNode() == oldTail, c.expected.back() == "c") << c.what;
    }

    // On an empty list there is no node to refer to, so the null reference simply makes "b" the
    // first node. "a" then goes before it, "c" after it and "0" in front of all, which gives 0, a,
    // b, c.
    StringList list;
    list.insert(nullptr, "b", true);
    list.prepend("a");
    EXPECT_NE(list.addTail("c"), nullptr);
    EXPECT_EQ(list.addHead("0")->value, "0");
    EXPECT_EQ(valuesOf(list), (Names{"0", "a", "b", "c"}));
}

// A null reference node on a list that has nodes goes to the end named by "after", so the
// node is reachable and freed with the list rather than lost.
TEST(List, NullReferenceLinksAtTheEnd) {
    StringList list = listOf({"a", "b"});
    list.insert(nullptr, "z", true);
    list.insert(nullptr, "y", false);
    EXPECT_EQ(valuesOf(list), (Names{"y", "a", "b", "z"}));
    // Here the null is the node to be linked, not the reference: nothing is added, and the count
    // stays at the two original nodes plus "z" and "y".
    EXPECT_EQ(list.link(list.headNode(), nullptr, true), nullptr);
    EXPECT_EQ(list.count(), 4u);
}

TEST(List, TakingAndDestroying) {
    StringList list = listOf({"a", "b", "c"});
    EXPECT_EQ(list.takeHead(), "a");
    EXPECT_EQ(list.takeTail(), "c");
    EXPECT_EQ(valuesOf(list), (Names{"b"}));
    EXPECT_EQ(list.takeTail(), "b");
    EXPECT_EQ(valuesOf(list), Names{});
    // Taking from an empty list gives an empty string, unlinking gives null and destroying does
    // nothing; the count must stay at zero through all of them.
    EXPECT_EQ(list.takeHead(), "");
    EXPECT_EQ(list.takeTail(), "");
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.unlinkHead(), nullptr);
    EXPECT_EQ(list.unlinkTail(), nullptr);
    list.destroyHead();
    list.destroyTail();
    EXPECT_EQ(valuesOf(list), Names{});

    list = listOf({"a", "b", "c"});
    list.destroyTail();
    EXPECT_EQ(valuesOf(list), (Names{"a", "b"}));
    list.destroyHead();
    EXPECT_EQ(valuesOf(list), (Names{"b"}));

    list = listOf({"a", "b", "c"});
    // Unlinking removes the node without destroying it and clears both of its links. It belongs to
    // no list until linkTail puts the same node back, so dropping the pointer in between would
    // leak it.
    auto* middle = list.unlink(list.nodeAt(1));
    EXPECT_EQ(middle->next(), nullptr);
    EXPECT_EQ(middle->prev(), nullptr);
    EXPECT_EQ(valuesOf(list), (Names{"a", "c"}));
    EXPECT_EQ(list.linkTail(middle), middle);
    EXPECT_EQ(valuesOf(list), (Names{"a", "c", "b"}));
    // The order is now a, c, b, so position 1 is "c".
    list.destroyNode(list.nodeAt(1));
    list.destroyNode(nullptr);
    EXPECT_EQ(valuesOf(list), (Names{"a", "b"}));
    list.clear();
    EXPECT_EQ(valuesOf(list), Names{});
}

TEST(List, RotationsAndMoves) {
    StringList list = listOf({"a", "b", "c"});
    list.rotateHeadToTail();
    EXPECT_EQ(valuesOf(list), (Names{"b", "c", "a"}));
    list = listOf({"a", "b", "c"});
    list.rotateTailToHead();
    EXPECT_EQ(valuesOf(list), (Names{"c", "a", "b"}));

    // Both rotations run on the two smallest lists. With one node, head and tail are the same node
    // and it must not end up linked to itself; with none there is nothing to move.
    for (auto rotate : {&StringList::rotateHeadToTail, &StringList::rotateTailToHead}) {
        StringList one = listOf({"a"});
        (one.*rotate)();
        EXPECT_EQ(valuesOf(one), (Names{"a"}));
        StringList none;
        (none.*rotate)();
        EXPECT_EQ(valuesOf(none), Names{});
    }

    list = listOf({"a", "b", "c"});
    // The pointer stays usable across the moves below because they relink this node instead of
    // making a new one, as the returned pointers confirm.
    auto* b = list.nodeAt(1);
    EXPECT_EQ(list.moveToTail(b), b);
    EXPECT_EQ(valuesOf(list), (Names{"a", "c", "b"}));
    EXPECT_EQ(list.moveToHead(b), b);
    EXPECT_EQ(valuesOf(list), (Names{"b", "a", "c"}));
    // Moving a node to the end it already occupies must change nothing.
    list.moveToHead(list.headNode());
    list.moveToTail(list.tailNode());
    EXPECT_EQ(valuesOf(list), (Names{"b", "a", "c"}));
    list.linkHead(list.unlinkTail());
    EXPECT_EQ(valuesOf(list), (Names{"c", "b", "a"}));
}

TEST(List, CopiesAreDeep) {
    StringList source = listOf({"a", "b", "c"});
    StringList copy(source);
    copy[1] = "changed";
    copy.first() = "first";
    EXPECT_EQ(valuesOf(source), (Names{"a", "b", "c"}));
    EXPECT_EQ(valuesOf(copy), (Names{"first", "changed", "c"}));

    // Has four values against the three of the source, so a leftover node would show after the
    // assignment.
    StringList assigned = listOf({"x", "y", "z", "w"});
    assigned = source;
    assigned.last() = "last";
    EXPECT_EQ(valuesOf(assigned), (Names{"a", "b", "last"}));
    EXPECT_EQ(valuesOf(source), (Names{"a", "b", "c"}));

    // The alias refers to the list itself, so the next line is a self-assignment. An assignment
    // that emptied its target before copying would lose the values here.
    StringList& alias = source;
    source = alias;
    EXPECT_EQ(valuesOf(source), (Names{"a", "b", "c"}));

    StringList moved(std::move(copy));
    EXPECT_EQ(valuesOf(moved), (Names{"first", "changed", "c"}));
    assigned = std::move(moved);
    EXPECT_EQ(valuesOf(assigned), (Names{"first", "changed", "c"}));

    Counted::live = 0;
    {
        // The inner scope destroys both lists before the final check, which expects the counter
        // back at zero.
        List<Counted> counted;
        for (int i = 0; i < 5; ++i) {
            // The temporary dies at the end of the statement, so only the list's own copy stays
            // counted.
            counted.append(Counted(i));
        }
        List<Counted> again(counted);
        again = counted;
        EXPECT_EQ(counted.takeHead().v, 0);
        EXPECT_EQ(again.takeTail().v, 4);
        again.destroyHead();
        // Five values were in each list. One was taken from the first, leaving 4; one was taken
        // and one destroyed in the second, leaving 3. The taken values were temporaries and are
        // already gone.
        EXPECT_EQ(Counted::live, 4 + 3);
    }
    EXPECT_EQ(Counted::live, 0);
}

// Each purpose has its own default, shared by every list of the element type; what is
// written through it is read back by the next such call on any list.
TEST(List, SharedDefaultValues) {
    StringList a;
    const StringList b = listOf({"only"});
    a[7] = "indexed";
    EXPECT_EQ(b[1], "indexed");
    EXPECT_EQ(a[-3], "indexed");
    a.first() = "front";
    a.last() = "back";
    StringList c;
    EXPECT_EQ(c.first(), "front");
    EXPECT_EQ(c.last(), "back");
    EXPECT_EQ(c[0], "indexed");
    EXPECT_EQ(b.first(), "only");
    // Different addresses prove that first, last and indexing do not share one default among them.
    EXPECT_NE(&c.first(), &c.last());
    EXPECT_NE(&c.first(), &c[0]);
    // The defaults outlive the lists of this test, so the texts written above are overwritten;
    // otherwise later accesses outside any StringList in the same process would read them.
    c[0] = "";
    c.first() = "";
    c.last() = "";
}

// Block lists, whose equality the block map defines.
TEST(List, FindUsesTheElementEquality) {
    List<Buf<std::uint16_t>> buffers;
    Buf<std::uint16_t> three(3);
    buffers.append(Buf<std::uint16_t>(2));
    buffers.append(three);
    buffers.append(Buf<std::uint16_t>());
    buffers.append(Buf<std::uint16_t>());
    EXPECT_EQ(buffers.find(three), nullptr) << "a copy has storage of its own";
    // A reference to the element inside the list, not a copy, so it has the same storage as the
    // node's value and is found.
    const Buf<std::uint16_t>& held = buffers[1];
    EXPECT_EQ(buffers.find(held), buffers.nodeAt(1));
    auto* firstEmpty = buffers.find(Buf<std::uint16_t>());
    EXPECT_EQ(firstEmpty, buffers.nodeAt(2)) << "empty buffers are equal";
    EXPECT_EQ(buffers.findNext(Buf<std::uint16_t>(), firstEmpty), buffers.nodeAt(3));
    // The search starts behind the given node, so nothing is left after the tail. A null node ends
    // the search at once instead of restarting it at the head.
    EXPECT_EQ(buffers.findNext(Buf<std::uint16_t>(), buffers.tailNode()), nullptr);
    EXPECT_EQ(buffers.findNext(Buf<std::uint16_t>(), nullptr), nullptr);
    const auto& constant = buffers;
    EXPECT_EQ(constant.find(held), constant.nodeAt(1));

    List<Plain> plain;
    Plain p;
    plain.append(p);
    plain.append(p);
    EXPECT_EQ(plain.find(p), nullptr);
    // Without an equality, find matches nothing, not even the stored element passed by reference.
    EXPECT_EQ(plain.find(plain.first()), nullptr);
    EXPECT_EQ(plain.findNext(p, plain.headNode()), nullptr);
}

// Opens the links so that corrupt shapes can be made, and mends them again before the
// list frees its nodes.
class RiggedList : public StringList {
public:
    RiggedList() {
        for (const char* s : {"a", "b", "c", "d"}) {
            addTail(s);
        }
        // Records the nodes in list order while the chain is still whole; mend relies on this
        // order later.
        for (Node* n = head; n != nullptr; n = n->nextNode) {
            nodes.push_back(n);
        }
    }
    // A derived destructor runs before that of its base, so the chain is whole again when the base
    // list walks it to free the nodes.
    ~RiggedList() override { mend(); }

    // Rebuilds head, tail and both links of each node from the recorded order alone, without
    // following any current link. It therefore needs all recorded nodes to be still allocated: a
    // test must not destroy one.
    void mend() {
        head = nodes.front();
        tail = nodes.back();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            nodes[i]->prevNode = i > 0 ? nodes[i - 1] : nullptr;
            nodes[i]->nextNode = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
        }
    }

    Node*& headLink() { return head; }
    Node*& tailLink() { return tail; }
    std::vector<Node*> nodes;
};

TEST(List, CorruptionIsDetected) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*corrupt)(RiggedList&);
    };
    const Case cases[] = {
        {"head without tail", [](RiggedList& l) { l.tailLink() = nullptr; }},
        {"tail without head", [](RiggedList& l) { l.headLink() = nullptr; }},
        {"head has a predecessor", [](RiggedList& l) { l.nodes[0]->prevNode = l.nodes[2]; }},
        {"tail has a successor", [](RiggedList& l) { l.nodes[3]->nextNode = l.nodes[1]; }},
        {"forward chain broken", [](RiggedList& l) { l.nodes[1]->nextNode = nullptr; }},
        {"backward chain broken", [](RiggedList& l) { l.nodes[2]->prevNode = nullptr; }},
        {"forward self link", [](RiggedList& l) { l.nodes[1]->nextNode = l.nodes[1]; }},
        {"backward self link", [](RiggedList& l) { l.nodes[2]->prevNode = l.nodes[2]; }},
        // Cycles that avoid the far end: an unbounded walk would never end.
        {"forward cycle of two", [](RiggedList& l) { l.nodes[2]->nextNode = l.nodes[1]; }},
        {"forward cycle of three", [](RiggedList& l) { l.nodes[2]->nextNode = l.nodes[0]; }},
        {"backward cycle of two", [](RiggedList& l) { l.nodes[1]->prevNode = l.nodes[2]; }},
        {"backward cycle of three", [](RiggedList& l) { l.nodes[1]->prevNode = l.nodes[3]; }},
        {"tail is not the last node", [](RiggedList& l) { l.tailLink() = l.nodes[2]; }},
    };
    for (const Case& c : cases) {
        // A fresh list for each case keeps one corruption from hiding another, and its destructor
        // mends the links at the end of the round.
        RiggedList list;
        ASSERT_TRUE(list.isConsistent());
        c.corrupt(list);
        EXPECT_TRUE(list.isCorrupt()) << c.what;
        EXPECT_FALSE(list.isConsistent()) << c.what;
    }

    // Only the links are tested, never the count.
    RiggedList list;
    // Unlinking lowers the count to 3. The four assignments below put the node back between its
    // neighbours by hand, so the chain has four nodes again while the count still says 3.
    list.unlink(list.nodes[1]);
    list.nodes[0]->nextNode = list.nodes[1];
    list.nodes[2]->prevNode = list.nodes[1];
    list.nodes[1]->prevNode = list.nodes[0];
    list.nodes[1]->nextNode = list.nodes[2];
    EXPECT_EQ(list.count(), 3u);
    EXPECT_TRUE(list.isConsistent());
}

TEST(List, LongListsStayConsistent) {
    List<int> list;
    for (int i = 0; i < 100000; ++i) {
        if (i % 2 == 0) {
            list.append(i);
        } else {
            list.prepend(i);
        }
    }
    EXPECT_EQ(list.count(), 100000u);
    EXPECT_TRUE(list.isConsistent());
    EXPECT_EQ(list.first(), 99999);
    EXPECT_EQ(list.last(), 99998);
    // The 50000 odd numbers were prepended and stand first in falling order, 99999 down to 1, so
    // position 50000 holds 0, the first value appended.
    EXPECT_EQ(list[50000], 0);
    for (int i = 0; i < 1000; ++i) {
        list.rotateHeadToTail();
    }
    EXPECT_TRUE(list.isConsistent());
    // The last node moved is the one that stood at position 999, and the values there fall by 2
    // per position: 99999 - 1998 = 98001.
    EXPECT_EQ(list.last(), 99999 - 2 * 999);
}

} // namespace
