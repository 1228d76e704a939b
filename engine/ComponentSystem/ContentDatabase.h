// The content a director's rules read (cat classes, abilities, character definitions, ...), one
// table per type. It is filled while the data loads, then frozen and handed to every director that
// plays that content, by pointer: a frozen database is only read, so directors on any number of
// threads share it without locks, and two directors given different databases each see their own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace brennic {

class ContentDatabase {
public:
    // Adds the table of type T under a name the messages use, or replaces it (null removes it).
    // Refused once frozen, as a fatal error naming the table: a battle already reading the
    // content would find it changed under it.
    template <class T> void put(const char* name, std::shared_ptr<const T> table) {
        put_table(std::type_index(typeid(T)), name, std::shared_ptr<const void>(std::move(table)));
    }
    // The table of type T, or null when none was put.
    template <class T> const T* get() const {
        auto it = tables_.find(std::type_index(typeid(T)));
        return it != tables_.end() ? static_cast<const T*>(it->second.table.get()) : nullptr;
    }

    // A database not yet frozen that holds the same tables, for a reload to replace some of them
    // in: whoever still holds this one goes on reading it unchanged.
    std::shared_ptr<ContentDatabase> thawed_copy() const {
        auto copy = std::make_shared<ContentDatabase>();
        copy->tables_ = tables_;
        return copy;
    }

    // From here on the database is only read.
    // Writes only the first time, so that directors on several threads may each take a database
    // frozen before them without writing to it.
    void freeze() {
        if (!frozen_) frozen_ = true;
    }
    bool frozen() const { return frozen_; }

private:
    struct Entry {
        std::string name;
        std::shared_ptr<const void> table;
    };
    void put_table(std::type_index type, const char* name, std::shared_ptr<const void> table);

    std::map<std::type_index, Entry> tables_;
    bool frozen_ = false;
};

}  // namespace brennic
