# Writes a C++ source that holds a file's bytes and a function returning them.
# cmake -DINPUT=file -DOUTPUT=source.cpp -DFUNCTION=Name -DHEADER=Name.h -P embed_bytes.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('[^']*',){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT} by embed_bytes.cmake; do not edit.\n"
  "#include \"${HEADER}\"\n\nnamespace varnholt::pdf {\nnamespace {\n"
  "const char kBytes[${size}] = {\n${bytes}\n};\n}  // namespace\n\n"
  "std::string_view ${FUNCTION}() { return std::string_view(kBytes, sizeof kBytes); }\n\n"
  "}  // namespace varnholt::pdf\n")
