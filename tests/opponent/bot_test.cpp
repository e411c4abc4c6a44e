#include "opponent/bot.h"

#include <gtest/gtest.h>
