# One static library per folder of the layout, its sources globbed so that new
# files join their folder's library without editing build files.
#
# A layer's headers are reachable only through its own include root, a link
# to its folder under the build tree, and a layer sees only the roots of the
# layers it names: an include of a layer above it, or of one it does not name,
# does not compile.
#
#   lw_add_layer(NAME FOLDER
#                [LAYERS lower layers]            (its headers use them)
#                [PUBLIC_PACKAGES packages]       (its headers include them)
#                [PACKAGES packages])             (only its sources use them)
set(LW_LAYERS "" CACHE INTERNAL "")

function(lw_add_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LAYERS;PUBLIC_PACKAGES;PACKAGES")
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
  list(FILTER sources EXCLUDE REGEX "/Game/Main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${arg_LAYERS} ${arg_PUBLIC_PACKAGES} PRIVATE ${arg_PACKAGES})
    # The engine's own code builds without a warning; packages' headers come
    # in as system headers and do not count. The fuzz build uses clang, whose
    # warnings differ: there they stay warnings.
    # GCC's optimiser adds flow warnings that are known to be false alarms
    # (maybe-uninitialized, stringop-overflow in the standard algorithms,
    # restrict in std::string's operator+): in optimised builds they stay
    # warnings.
    if(NOT LW_FUZZ)
      target_compile_options(${name} PRIVATE -Werror
        $<$<NOT:$<CONFIG:Debug>>:-Wno-error=maybe-uninitialized -Wno-error=stringop-overflow -Wno-error=restrict>)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${arg_LAYERS} ${arg_PUBLIC_PACKAGES})
  endif()
  set(LW_LAYERS ${LW_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

# What every executable links: in sanitizer builds the leak checker's defaults.
add_library(lw_program INTERFACE)
if(LW_SANITIZE)
  target_sources(lw_program INTERFACE ${PROJECT_SOURCE_DIR}/Tools/Sanitizer/SanitizerDefaults.cpp)
  target_link_libraries(lw_program INTERFACE ${CMAKE_DL_LIBS})
endif()

# For the tests, which reach into every layer: all of them and every package.
# The game defines the application's factory, which the application layer
# calls; a test that never names the game still links it through the group.
function(lw_link_layers)
  add_library(lw_all INTERFACE)
  target_link_libraries(lw_all INTERFACE "-Wl,--start-group" ${LW_LAYERS} "-Wl,--end-group" lw_packages)
endfunction()

pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theora ogg)
add_library(lw_packages INTERFACE)
target_link_libraries(lw_packages INTERFACE
  SDL2::SDL2 OpenGL::OpenGL OpenGL::EGL tinyxml2::tinyxml2 utf8cpp
  lw_shader_tools PkgConfig::VORBIS PkgConfig::THEORA IL Threads::Threads ${CMAKE_DL_LIBS})

# glslang (HLSL front end to SPIR-V) and SPIRV-Cross (SPIR-V to GLSL) as Debian
# ships them: static libraries whose CMake package files are incomplete, so
# they are linked by name.
add_library(lw_shader_tools INTERFACE)
target_link_libraries(lw_shader_tools INTERFACE
  glslang-default-resource-limits glslang SPIRV HLSL MachineIndependent
  GenericCodeGen OGLCompiler OSDependent SPIRV-Tools-opt SPIRV-Tools
  spirv-cross-glsl spirv-cross-reflect spirv-cross-core)

# glslang is built without RTTI, so the code that drives its classes cannot
# take UBSan's dynamic type checks.
set_source_files_properties(${PROJECT_SOURCE_DIR}/Platform/D3D9/HlslCompiler.cpp
  PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
