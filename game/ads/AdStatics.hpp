#pragma once
// What a restart of the scene in the same process must clear of advertising, as a new process
// would start: the executor's queue, the manager's fetch flag, the adapters' static flags, the
// ads on screen and the remote configuration service.
namespace velmora {

void ClearAdStatics();

}  // namespace velmora
