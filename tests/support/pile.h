// Running a test body on a thread with a stack of a chosen size, to show what recurses.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>

namespace morvane::essai {

// Runs f on a thread whose stack holds `octets`; an exception it throws fails the test.
inline void SurPile(std::size_t octets, const std::function<void()>& f) {
    pthread_attr_t attributs;
    pthread_attr_init(&attributs);
    pthread_attr_setstacksize(&attributs, octets);
    pthread_t fil;
    const auto lancer = [](void* p) -> void* {
        try {
            (*static_cast<const std::function<void()>*>(p))();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&fil, &attributs, lancer, const_cast<std::function<void()>*>(&f)), 0);
    pthread_join(fil, nullptr);
    pthread_attr_destroy(&attributs);
}

}  // namespace morvane::essai
