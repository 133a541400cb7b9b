#include "platform/physics/bullet_pool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace deuce::physics {

namespace {

// Classes of 16 bytes to 64 KiB, each twice the last; bigger blocks go straight to the heap.
constexpr int class_count = 13;
constexpr std::size_t smallest = 16;
constexpr std::size_t header = 64;  // keeps blocks aligned to 64 bytes, more than Bullet asks

struct Free_Block {
    Free_Block* next;
};

// Bullet's hook is a plain function pointer, so the pool it calls is the process's one.
struct Pool {
    std::mutex mutex;
    Free_Block* free[class_count] = {};
    std::atomic<std::uint64_t> heap_allocations{0};
};

Pool& pool() {
    static Pool* p = new Pool;  // never destroyed: Bullet objects may outlive static destruction
    return *p;
}

int class_of(std::size_t size) {
    std::size_t c = smallest;
    for (int i = 0; i < class_count; ++i, c *= 2)
        if (size <= c) return i;
    return -1;
}

// The block's class sits just before it: -1 for a block of its own.
int& class_slot(void* block) { return *reinterpret_cast<int*>(static_cast<char*>(block) - sizeof(int)); }

void* allocate(std::size_t size, int alignment) {
    Pool& p = pool();
    if (alignment > static_cast<int>(header)) return nullptr;  // Bullet asks 16 at most
    const int c = class_of(size);
    if (c >= 0) {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (Free_Block* b = p.free[c]) {
            p.free[c] = b->next;
            return b;
        }
    }
    const std::size_t bytes = c >= 0 ? smallest << c : size;
    void* raw = std::aligned_alloc(header, header + ((bytes + header - 1) / header) * header);
    if (!raw) return nullptr;
    p.heap_allocations.fetch_add(1, std::memory_order_relaxed);
    void* block = static_cast<char*>(raw) + header;
    class_slot(block) = c;
    return block;
}

void release(void* block) {
    if (!block) return;
    const int c = class_slot(block);
    if (c < 0) {
        std::free(static_cast<char*>(block) - header);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    Free_Block* b = static_cast<Free_Block*>(block);
    b->next = p.free[c];
    p.free[c] = b;
}

}  // namespace

void install_bullet_pool() {
    static std::once_flag once;
    std::call_once(once, [] {
        btAlignedAllocSetCustomAligned(allocate, release);
        // Room made ahead for what a world takes as play goes on (proxies and tree nodes as bodies
        // come and go, contact pairs and their arrays as things first touch), so no first of a
        // kind mid-rally reaches the heap.
        constexpr int primed = 64;
        void* blocks[primed];
        for (int c = 0; c < 9; ++c) {  // 16 bytes to 4 KiB
            for (void*& b : blocks) b = allocate(smallest << c, 16);
            for (void* b : blocks) release(b);
        }
    });
}

std::uint64_t bullet_heap_allocations() { return pool().heap_allocations.load(std::memory_order_relaxed); }

}  // namespace deuce::physics
