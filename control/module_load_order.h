// The order in which loading the module makes its module-wide objects. An object marked with a rank
// is made before every unmarked object of the module, lower ranks first, and is destroyed in the
// reverse order when the module unloads.
#pragma once

#define MOSARO_LOAD_RANK(rank) __attribute__((init_priority(1000 + (rank))))

// The ranks, in load order.
#define MOSARO_RANK_MODULE 1       // the module object
#define MOSARO_RANK_EDITS 2        // the rename and size edit objects (not yet windows)
#define MOSARO_RANK_WHEEL 3        // the early wheel drivers' message
#define MOSARO_RANK_CTRL_FACTORY 4 // the control's class factory
#define MOSARO_RANK_PAGE_FACTORY 5 // the property page's class factory
