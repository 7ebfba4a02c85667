#pragma once

#include "wadlib/Bool.h"
#include "wadlib/List.h"

#include <type_traits>

namespace wadlib {

// A cursor over a List's nodes, from the head along the next links or from the tail along
// the previous ones. It owns nothing. ListIterator<const T> walks a const List<T>; the
// constructor deduces which from the list it is given.
template <typename T> class ListIterator {
    using Element = std::remove_const_t<T>;

public:
    using Node = std::conditional_t<std::is_const_v<T>, const ListNode<Element>, ListNode<Element>>;
    using Walked = std::conditional_t<std::is_const_v<T>, const List<Element>, List<Element>>;

    explicit ListIterator(Walked& list, Bool fromTail = false)
        : current(fromTail ? list.tailNode() : list.headNode()), fromTail(fromTail) {}

    // The node under the cursor, which then moves on; null once the walk is over.
    Node* next() {
        Node* node = current;
        if (node != nullptr) {
            current = fromTail ? node->prev() : node->next();
        }
        return node;
    }

private:
    Node* current;
    Bool fromTail;
};

template <typename T> ListIterator(List<T>&) -> ListIterator<T>;
template <typename T> ListIterator(List<T>&, Bool) -> ListIterator<T>;
template <typename T> ListIterator(const List<T>&) -> ListIterator<const T>;
template <typename T> ListIterator(const List<T>&, Bool) -> ListIterator<const T>;

} // namespace wadlib
