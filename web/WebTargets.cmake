# The libraries of the browser build, under the names the native build finds them by, so the
# engine's and the game's CMake files are the same for both. Bullet, Box2D and SQLite are built for
# wasm from Debian's source packages by scripts/build-web-deps; glm, fmt, nlohmann-json, CLI11 and
# stb are the installed headers (linked into build-web/deps/include). SDL and epoxy have no web
# counterpart: the *Web.cpp backends use emscripten's html5 API and WebGL2 directly.
set(WILDCAT_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "The wasm libraries (scripts/build-web-deps)")
if(NOT EXISTS "${WILDCAT_WEB_DEPS}/lib/libsqlite3.a")
  message(FATAL_ERROR "${WILDCAT_WEB_DEPS} has no wasm libraries yet: run scripts/build-web-deps (scripts/build-web does)")
endif()
set(_inc "${WILDCAT_WEB_DEPS}/include")
set(_lib "${WILDCAT_WEB_DEPS}/lib")

function(wildcat_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(T_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}")
    # System headers: their own warnings are not ours to fix.
    set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${T_INCLUDES}")
  endif()
  if(T_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${T_LIBS}")
  endif()
  if(T_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${T_DEFINES}")
  endif()
endfunction()

wildcat_web_target(glm::glm INCLUDES "${_inc}")
# fmt's compiled part comes in through its header (Debian ships format-inl.h).
wildcat_web_target(fmt::fmt INCLUDES "${_inc}" DEFINES FMT_HEADER_ONLY=1)
wildcat_web_target(nlohmann_json::nlohmann_json INCLUDES "${_inc}")
wildcat_web_target(CLI11::CLI11 INCLUDES "${_inc}")
wildcat_web_target(SQLite::SQLite3 INCLUDES "${_inc}" LIBS "${_lib}/libsqlite3.a")
wildcat_web_target(box2d::box2d INCLUDES "${_inc}" LIBS "${_lib}/libbox2d.a")
wildcat_web_target(PkgConfig::BULLET INCLUDES "${_inc}/bullet"
  LIBS "${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")
# web/include holds small stand-ins for what the toolchain lacks: <coroutine> (emscripten 3.1.6's
# libc++ 13 has it only as <experimental/coroutine>), the floating-point half of <charconv>,
# std::bit_cast in <bit>, and <epoxy/gl.h> (WebGL2 needs no loader: the renderer's GL calls go
# straight to OpenGL ES 3.0).
wildcat_web_target(PkgConfig::EPOXY INCLUDES "${CMAKE_SOURCE_DIR}/web/include")
wildcat_web_target(SDL2::SDL2)

# Exceptions are caught in a few places (bad data files); emscripten ignores them unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Diagnostics only clang has (unused private fields kept for collaborators still to come, typeid of
# an expression that calls a function): g++, which builds the native game with warnings as errors,
# is the judge of the shared code.
# After the warning list, so that -Wall does not switch them on again. The list also names a few of
# g++'s own (-Wno-restrict), which clang does not know; the coroutine stand-in uses the
# experimental names clang 14 still accepts, with a warning; and JavaScript written inside C++
# (EM_JS, EM_ASM) has '$' in its words.
target_compile_options(wildcat_warnings INTERFACE -Wno-unused-private-field -Wno-potentially-evaluated-expression
  -Wno-unknown-warning-option -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
