# Layers are globbed so that new files join their folder's library without
# editing build files.
set(LW_LAYERS "" CACHE INTERNAL "")

function(lw_add_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
  list(FILTER sources EXCLUDE REGEX "/Game/Main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC lw_deps)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE lw_deps)
  endif()
  set(LW_LAYERS ${LW_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

# Every layer sees every other: lw_all links them all, with the cycle spelled
# out so that the order of static libraries on the link line does not matter.
function(lw_link_layers)
  add_library(lw_all INTERFACE)
  target_link_libraries(lw_all INTERFACE
    "-Wl,--start-group" ${LW_LAYERS} "-Wl,--end-group" lw_deps)

  # What every executable links: all layers, and in sanitizer builds the
  # leak checker's defaults.
  add_library(lw_program INTERFACE)
  target_link_libraries(lw_program INTERFACE lw_all)
  if(LW_SANITIZE)
    target_sources(lw_program INTERFACE ${PROJECT_SOURCE_DIR}/Tools/Sanitizer/SanitizerDefaults.cpp)
  endif()
endfunction()

pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theora ogg)
add_library(lw_deps INTERFACE)
target_include_directories(lw_deps INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(lw_deps INTERFACE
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
