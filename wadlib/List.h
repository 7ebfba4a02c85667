#pragma once

#include "wadlib/Bool.h"
#include "wadlib/Buf.h"
#include "wadlib/ListNode.h"

#include <cstdint>
#include <new>
#include <utility>

namespace wadlib {

// How find and findNext compare elements. Element types are not comparable unless a
// specialisation says how: by default no two elements are equal, so find never succeeds.
template <typename T> struct ListElementEquality {
    static Bool equal(const T& /*a*/, const T& /*b*/) { return false; }
};

// A doubly linked list that owns its nodes and keeps its elements by value.
//
// Positional access walks from the head on every call: reading all n elements by index
// costs n squared steps, so walk with ListIterator or the node links instead. Positions
// and counts are 32-bit; the old machine's 16-bit limit is not kept.
//
// Out-of-range positions and the ends of an empty list are no error: they yield one of
// three default values that every list of the instantiation shares (one for indexing, one
// for first(), one for last()). Each is built at its first use and lives until the program
// ends, and a change made through the reference is seen by every later such call.
template <typename T> class List {
public:
    using Node = ListNode<T>;

    List() = default;
    List(const List& other) { appendAll(other); }
    List(List&& other) noexcept
        : head(std::exchange(other.head, nullptr)), tail(std::exchange(other.tail, nullptr)),
          nodeCount(std::exchange(other.nodeCount, 0)) {}
    List& operator=(const List& other) {
        if (this != &other) {
            clear();
            appendAll(other);
        }
        return *this;
    }
    List& operator=(List&& other) noexcept {
        if (this != &other) {
            clear();
            head = std::exchange(other.head, nullptr);
            tail = std::exchange(other.tail, nullptr);
            nodeCount = std::exchange(other.nodeCount, 0);
        }
        return *this;
    }
    virtual ~List() { clear(); }

    // The number of nodes linked by the list's own operations.
    std::uint32_t count() const { return nodeCount; }

    Node* headNode() { return head; }
    const Node* headNode() const { return head; }
    Node* tailNode() { return tail; }
    const Node* tailNode() const { return tail; }

    T& first() { return head != nullptr ? head->value : firstDefault(); }
    const T& first() const { return head != nullptr ? head->value : firstDefault(); }
    T& last() { return tail != nullptr ? tail->value : lastDefault(); }
    const T& last() const { return tail != nullptr ? tail->value : lastDefault(); }

    T& operator[](std::int32_t i) {
        Node* n = inRange(i) ? nodeAt(i) : nullptr;
        return n != nullptr ? n->value : indexDefault();
    }
    const T& operator[](std::int32_t i) const {
        const Node* n = inRange(i) ? nodeAt(i) : nullptr;
        return n != nullptr ? n->value : indexDefault();
    }

    // The node at position i from the head; null past the end and for a negative i.
    Node* nodeAt(std::int32_t i) { return walkTo(head, i); }
    const Node* nodeAt(std::int32_t i) const { return walkTo(head, i); }

    // The position of node (by identity); -1 when the list does not hold it.
    std::int32_t indexOf(const Node* node) const {
        std::int32_t i = 0;
        for (const Node* n = head; n != nullptr; n = n->nextNode, ++i) {
            if (n == node) {
                return i;
            }
        }
        return -1;
    }

    Bool contains(const Node* node) const { return node != nullptr && indexOf(node) >= 0; }

    // The first node, from the head, whose value equals key by ListElementEquality<T>.
    Node* find(const T& key) { return search(head, key); }
    const Node* find(const T& key) const { return search(head, key); }
    // The same, starting after start; null when start is null.
    Node* findNext(const T& key, Node* start) {
        return start != nullptr ? search(start->nextNode, key) : nullptr;
    }
    const Node* findNext(const T& key, const Node* start) const {
        return start != nullptr ? search(start->nextNode, key) : nullptr;
    }

    // Add a copy of value. A node that cannot be allocated is not added: the list is left
    // unchanged and addTail/addHead return null.
    Node* addTail(const T& value) { return linkTail(makeNode(value)); }
    Node* addHead(const T& value) { return linkHead(makeNode(value)); }
    const T& append(const T& value) {
        addTail(value);
        return value;
    }
    const T& prepend(const T& value) {
        addHead(value);
        return value;
    }
    // Adds a copy of value after ref when after is true, else before it.
    const T& insert(Node* ref, const T& value, Bool after) {
        link(ref, makeNode(value), after);
        return value;
    }

    // Remove an end node and return its value; an empty list gives a default T.
    T takeHead() { return take(unlinkHead()); }
    T takeTail() { return take(unlinkTail()); }

    // Links node next to ref, after it when after is true, else before it; the node becomes
    // the list's. A null ref stands for the end the node is going to (the tail when after
    // is true, else the head), so the node is always reachable from the ends; on an empty
    // list it becomes both. Returns node.
    Node* link(Node* ref, Node* node, Bool after) {
        if (node == nullptr) {
            return nullptr;
        }
        if (ref == nullptr) {
            ref = after ? tail : head;
        }
        if (ref == nullptr) {
            node->nextNode = nullptr;
            node->prevNode = nullptr;
        } else if (after) {
            node->nextNode = ref->nextNode;
            if (node->nextNode != nullptr) {
                node->nextNode->prevNode = node;
            }
            node->prevNode = ref;
            ref->nextNode = node;
        } else {
            node->prevNode = ref->prevNode;
            if (node->prevNode != nullptr) {
                node->prevNode->nextNode = node;
            }
            node->nextNode = ref;
            ref->prevNode = node;
        }
        if (head == nullptr || (!after && ref == head)) {
            head = node;
        }
        if (tail == nullptr || (after && ref == tail)) {
            tail = node;
        }
        ++nodeCount;
        return node;
    }
    Node* linkTail(Node* node) { return link(tail, node, true); }
    Node* linkHead(Node* node) { return link(head, node, false); }

    // Takes node out and hands it to the caller. It does not test that the list holds node.
    Node* unlink(Node* node) {
        if (node == nullptr) {
            return nullptr;
        }
        if (node == head) {
            head = head->nextNode;
        }
        if (node == tail) {
            tail = tail->prevNode;
        }
        if (node->prevNode != nullptr) {
            node->prevNode->nextNode = node->nextNode;
        }
        if (node->nextNode != nullptr) {
            node->nextNode->prevNode = node->prevNode;
        }
        node->nextNode = nullptr;
        node->prevNode = nullptr;
        --nodeCount;
        return node;
    }
    Node* unlinkHead() { return unlink(head); }
    Node* unlinkTail() { return unlink(tail); }

    void destroyNode(Node* node) {
        if (node != nullptr) {
            delete unlink(node);
        }
    }
    void destroyHead() { destroyNode(head); }
    void destroyTail() { destroyNode(tail); }
    void clear() {
        while (head != nullptr) {
            destroyHead();
        }
    }

    Node* moveToTail(Node* node) { return linkTail(unlink(node)); }
    Node* moveToHead(Node* node) { return linkHead(unlink(node)); }
    void rotateHeadToTail() { moveToTail(head); }
    void rotateTailToHead() { moveToHead(tail); }

    // True when the ends disagree about emptiness, the head has a predecessor or the tail a
    // successor, or the walk from either end does not reach the other. The walks end on any
    // shape of links, cycles included. The count is not tested.
    Bool isCorrupt() const {
        if ((head == nullptr) != (tail == nullptr)) {
            return true;
        }
        if (head == nullptr) {
            return false;
        }
        if (head->prevNode != nullptr || tail->nextNode != nullptr) {
            return true;
        }
        bool forward = reaches(head, tail, &Node::nextNode);
        bool backward = reaches(tail, head, &Node::prevNode);
        return !forward || !backward;
    }
    Bool isConsistent() const { return !isCorrupt(); }

protected:
    Node* head = nullptr;
    Node* tail = nullptr;
    std::uint32_t nodeCount = 0;

private:
    static T& indexDefault() {
        static T value{};
        return value;
    }
    static T& firstDefault() {
        static T value{};
        return value;
    }
    static T& lastDefault() {
        static T value{};
        return value;
    }

    static Node* makeNode(const T& value) { return new (std::nothrow) Node(value); }

    static T take(Node* node) {
        T value{};
        if (node != nullptr) {
            value = std::move(node->value);
            delete node;
        }
        return value;
    }

    bool inRange(std::int32_t i) const {
        return i >= 0 && static_cast<std::uint32_t>(i) < nodeCount;
    }

    template <typename N> static N* walkTo(N* n, std::int32_t i) {
        if (i < 0) {
            return nullptr;
        }
        for (; n != nullptr && i > 0; --i) {
            n = n->nextNode;
        }
        return n;
    }

    template <typename N> static N* search(N* n, const T& key) {
        for (; n != nullptr; n = n->nextNode) {
            if (ListElementEquality<T>::equal(n->value, key)) {
                return n;
            }
        }
        return nullptr;
    }

    void appendAll(const List& other) {
        for (const Node* n = other.head; n != nullptr; n = n->nextNode) {
            addTail(n->value);
        }
    }

    // Whether the walk from start along link meets goal. It fails at a null link, at a node
    // that links to itself, and on a cycle that avoids goal: a second cursor at half speed
    // meets the first inside any cycle, so the walk ends within three times as many steps
    // as there are nodes, whatever the links.
    static bool reaches(const Node* start, const Node* goal, Node* Node::*link) {
        const Node* slow = start;
        const Node* fast = start;
        for (;;) {
            for (int step = 0; step < 2; ++step) {
                if (fast == goal) {
                    return true;
                }
                const Node* n = fast->*link;
                if (n == nullptr || n == fast) {
                    return false;
                }
                fast = n;
            }
            slow = slow->*link;
            if (slow == fast) {
                return fast == goal;
            }
        }
    }
};

} // namespace wadlib
