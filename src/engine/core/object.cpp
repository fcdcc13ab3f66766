#include "engine/core/object.h"

#include "engine/core/engine.h"

#include <atomic>
#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// 0 is no table's: an empty Ref never resolves.
uint32_t NextTableIdentity() {
    static std::atomic<uint32_t> next{0};
    uint32_t id = ++next;
    return id != 0 ? id : ++next;
}

struct SlotTable {
    uint32_t identity = NextTableIdentity();
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
};

// Every Ref resolution asks for the table: it is looked up again only after the current engine or
// its services changed.
SlotTable& Table() {
    static std::atomic<SlotTable*> table{nullptr};
    static std::atomic<uint64_t> seenAt{0};
    const uint64_t now = Engine::ServiceChanges();
    if (seenAt.load(std::memory_order_acquire) == now) {
        if (SlotTable* kept = table.load(std::memory_order_relaxed)) {
            return *kept;
        }
    }
    SlotTable* current = &Engine::Current().Service<SlotTable>();
    table.store(current, std::memory_order_relaxed);
    seenAt.store(now, std::memory_order_release);
    return *current;
}

} // namespace

Object::Object() {
    SlotTable& table = Table();
    if (table.freeList.empty()) {
        _handleIndex = static_cast<uint32_t>(table.slots.size());
        table.slots.push_back({});
    } else {
        _handleIndex = table.freeList.back();
        table.freeList.pop_back();
    }
    Slot& slot = table.slots[_handleIndex];
    slot.object = this;
    _handleTable = table.identity;
    _handleGeneration = slot.generation;
}

Object::~Object() {
    SlotTable& table = Table();
    if (table.identity != _handleTable) {
        return; // made under an engine that has stopped since: its table is gone already
    }
    Slot& slot = table.slots[_handleIndex];
    slot.object = nullptr;
    // Generation 0 is reserved for the empty Ref.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    table.freeList.push_back(_handleIndex);
}

Object* Object::Resolve(uint32_t tableIdentity, uint32_t index, uint32_t generation) {
    const SlotTable& table = Table();
    if (tableIdentity != table.identity || index >= table.slots.size()) {
        return nullptr;
    }
    const Slot& slot = table.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

} // namespace engine
