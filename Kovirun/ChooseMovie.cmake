# Lays the player's movie for its resources: the one the movies build made (BUILT) when it is
# there, the placeholder otherwise. Copies only when the content changed, so the stub is rebuilt
# only then.
if(EXISTS "${BUILT}")
  set(source "${BUILT}")
else()
  set(source "${PLACEHOLDER}")
endif()
file(COPY_FILE "${source}" "${OUT}" ONLY_IF_DIFFERENT)
