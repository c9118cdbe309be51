// The Lua 5.1 interpreter of an environment: opened with the standard
// libraries when the environment is created, closed when it is deleted, and
// the routines that run Lua text in it and report Lua errors.
#pragma once

struct Env;
struct lua_State;

// Creates env->lua (2001 when Lua cannot allocate its state) and, when
// LUA_DIR is set, adds its folders to package.path.
int vqi_lua_open(Env *env);
// Closes env->lua when there is one and clears it.
void vqi_lua_close(Env *env);

// Loads text under the chunk name and runs it; 0 on success, else the Lua
// status (the error has been reported on standard error).
int dostring(lua_State *L, const char *text, const char *name);
// Runs the function on the stack below its narg arguments with a traceback
// handler; clear != 0 drops all results.
int docall(lua_State *L, int narg, int clear);
// Writes a pending Lua error to standard error and pops it.
int report(lua_State *L, int status);
