// The environment's Lua state and the chunk runners. The LUA_DIR setup reads
// the variable inside Lua with os.getenv, so its value is only ever data,
// never part of the code that runs.
#include "clib/common/script_host.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clib/base/env.h"

namespace {

constexpr const char *kProgName = "lua-varko";

constexpr const char *kLuaDirSetup =
    "package.path = package.path .. \";;\" .. os.getenv(\"LUA_DIR\") .. \"/?.lua\"\n"
    "package.path = package.path .. \";;\" .. os.getenv(\"LUA_DIR\") .. \"/lua/?.lua\"\n"
    "package.path = package.path .. \";;\" .. os.getenv(\"LUA_DIR\") .. \"/lua/?/?.lua\"\n"
    "package.path = package.path .. \";;\" .. os.getenv(\"LUA_DIR\") .. \"/lua/?/init.lua\"\n";

int traceback(lua_State *L) {
  lua_getfield(L, LUA_GLOBALSINDEX, "debug");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return 1;
  }
  lua_getfield(L, -1, "traceback");
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 2);
    return 1;
  }
  lua_pushvalue(L, 1);
  lua_pushinteger(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

}  // namespace

int report(lua_State *L, int status) {
  if (status && !lua_isnil(L, -1)) {
    const char *msg = lua_tostring(L, -1);
    if (!msg) msg = "(error object is not a string)";
    fprintf(stderr, "%s: %s\n", kProgName, msg);
    fflush(stderr);
    lua_pop(L, 1);
  }
  return status;
}

int docall(lua_State *L, int narg, int clear) {
  int base = lua_gettop(L) - narg;
  lua_pushcfunction(L, traceback);
  lua_insert(L, base);
  int status = lua_pcall(L, narg, clear ? 0 : LUA_MULTRET, base);
  lua_remove(L, base);
  if (status) lua_gc(L, LUA_GCCOLLECT, 0);
  return status;
}

int dostring(lua_State *L, const char *text, const char *name) {
  if (!L || !text) return LUA_ERRRUN;
  int status = luaL_loadbuffer(L, text, strlen(text), name);
  if (status == 0) status = docall(L, 0, 1);
  return report(L, status);
}

int vqi_lua_open(Env *env) {
  lua_State *L = luaL_newstate();
  if (!L) return VQERR_OUT_OF_MEMORY;
  lua_gc(L, LUA_GCSTOP, 0);
  luaL_openlibs(L);
  lua_gc(L, LUA_GCRESTART, 0);
  env->lua = L;
  if (getenv("LUA_DIR")) (void)dostring(L, kLuaDirSetup, "dbginit");
  return 0;
}

void vqi_lua_close(Env *env) {
  if (env && env->lua) {
    lua_close(env->lua);
    env->lua = nullptr;
  }
}
